#pragma once

#include "runtime/conversions.h"

#include <QString>

namespace kelvaro {

// The one place where a result code becomes the Italian text of the message label.
QString MessageFor(rt::NumberStatus status);

}  // namespace kelvaro
