#include "info/global.h"

namespace kelvaro {

std::int16_t SysInfoFailed = 0;

}  // namespace kelvaro
