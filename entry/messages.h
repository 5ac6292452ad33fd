#pragma once

#include "entry/number.h"

#include <QString>

namespace kelvaro {

// The one place where a result code becomes the Italian text of the message label.
QString MessageFor(NumberStatus status);

}  // namespace kelvaro
