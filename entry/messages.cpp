#include "entry/messages.h"

namespace kelvaro {

QString MessageFor(rt::NumberStatus status)
{
    switch (status) {
    case rt::NumberStatus::InvalidNumber:
        return QStringLiteral("Numero non valido");
    case rt::NumberStatus::TooManyDigits:
        return QStringLiteral("Numero non valido: al massimo 16 cifre");
    case rt::NumberStatus::Ok:
    case rt::NumberStatus::Empty:
        break;
    }
    return {};
}

}  // namespace kelvaro
