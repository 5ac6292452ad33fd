#include "entry/messages.h"

namespace kelvaro {

QString MessageFor(NumberStatus status)
{
    switch (status) {
    case NumberStatus::InvalidNumber:
        return QStringLiteral("Numero non valido");
    case NumberStatus::TooManyDigits:
        return QStringLiteral("Numero non valido: al massimo 16 cifre");
    case NumberStatus::Ok:
    case NumberStatus::Empty:
        break;
    }
    return {};
}

}  // namespace kelvaro
