/*
 * Defines the stop for types that cannot be decoded from an archive.
 */
#include "platform/ns/Coder.h"

#include "platform/ns/FatalError.h"

namespace ns {

void initCoderNotImplemented() { fatalError("init(coder:) has not been implemented"); }

}  // namespace ns
