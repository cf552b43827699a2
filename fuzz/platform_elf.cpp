// Fuzz target: arbitrary bytes as a module file for the exported-symbol check that runs before
// any module is loaded. Every offset and count of the image is the attacker's: nothing may be
// read outside it, and no walk may run on for ever.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "platform/plat_module.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // An exact copy, so that a read past the end is caught.
    auto image = std::make_unique<uint8_t[]>(size ? size : 1);
    if (size) std::memcpy(image.get(), data, size);
    plat::elfExportsAll(image.get(), size, {});
    plat::elfExportsAll(image.get(), size, {"vekPiloteAttacher", "vekPilote"});
    return 0;
}
