// SPDX-License-Identifier: GPL-3.0-or-later
#include "ImageLoader.h"

#include "ImageReader.h"

namespace appimage {

namespace {
// Turns a checked image into code and data ready for two given 32-bit base addresses. The image is
// validated first, then the placement of its blocks, and only then are copies patched: field
// fixups get a base added, and call sites get a relative distance to the address the resolver
// gives. The first failure ends the work with a message.
std::string checkPlacement(
    uint64_t codeBase, uint64_t codeSize, uint64_t dataBase, uint64_t dataSize)
{
    // Held in 64 bits, so the sums below cannot wrap; a block may end exactly at the 4 GiB mark.
    constexpr uint64_t AddressSpace = uint64_t(1) << 32;
    if (!fits(codeBase, codeSize, AddressSpace))
        return "code block of " + std::to_string(codeSize) + " bytes does not fit at "
            + hex(codeBase);
    if (!fits(dataBase, dataSize, AddressSpace))
        return "data block of " + std::to_string(dataSize) + " bytes does not fit at "
            + hex(dataBase);
    // Blocks may touch: code of 0x200 bytes at 0x1000 and data at 0x1200 are apart. An empty block
    // overlaps nothing.
    const bool apart = codeBase + codeSize <= dataBase || dataBase + dataSize <= codeBase;
    if (!apart && codeSize > 0 && dataSize > 0)
        return "code block at " + hex(codeBase) + " and data block at " + hex(dataBase)
            + " overlap";
    return {};
}

void addBase(Bytes &code, uint32_t at, uint32_t base)
{
    setU32(code, at, getU32(code, at) + base);
}
} // namespace

Result<LoadedImage> loadImage(
    const Image &image, uint32_t codeBase, uint32_t dataBase, const Resolver &resolve)
{
    using Failure = Result<LoadedImage>;
    const auto chains = checkImage(image);
    if (!chains)
        return Failure::failure(chains.error());
    if (std::string error
        = checkPlacement(codeBase, image.code.size(), dataBase, image.data.size());
        !error.empty())
        return Failure::failure(error);

    LoadedImage loaded { image.code, image.data, codeBase + image.entry };
    for (const Fixup &fixup : image.fixups) {
        if (fixup.type == RecordType::CodeField)
            addBase(loaded.code, fixup.offset, codeBase);
        else if (!isCallRecord(fixup.type))
            addBase(loaded.code, fixup.offset, dataBase);
    }
    // The chains were walked on the unpatched code, so every link was read
    // before its operand is replaced.
    for (const Chain &chain : chains.value()) {
        // The resolver is asked once per chain, and its answer serves all the chain's sites.
        const Fixup &call = image.fixups[chain.record];
        const std::optional<uint32_t> target = resolve(call);
        if (!target)
            return Failure::failure("cannot resolve " + call.function
                + (call.type == RecordType::SystemCall ? " from " + call.library
                                                       : std::string(" in the runtime library")));
        // A relative call counts from the byte after its four-byte operand. With codeBase
        // 0x400000, site 0x11 and target 0x500000 the operand becomes 0x500000 - 0x400015 =
        // 0xfffeb. A target below the site wraps around as unsigned, which gives the right
        // negative distance.
        for (uint32_t site : chain.sites)
            setU32(loaded.code, site, *target - (codeBase + site + 4));
    }
    return loaded;
}

} // namespace appimage
