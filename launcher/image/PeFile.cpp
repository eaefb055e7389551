// SPDX-License-Identifier: GPL-3.0-or-later
#include "PeFile.h"

#include "ImageReader.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace appimage {

namespace {
// Finds the PICKLE resource of a Windows executable, which holds the offset and length of an
// image, and puts a new image at the end of such a file. parsePe reads the headers and section
// table into a PeLayout, and mapRva uses that to turn addresses into file offsets. findPickle then
// walks the resource tree by type, id and language down to the eight bytes. appendImage does the
// same walk, copies the launcher, adds the image, patches the eight bytes and the checksum, and
// searches again to confirm the result. Offsets read from the file are checked with fits before
// they are followed.
constexpr uint32_t HighBit = 0x80000000;

// The parts of a 40-byte section header that mapping needs: the address in memory relative to the
// image base, and the size and place of the bytes in the file.
struct Section
{
    uint32_t address = 0;
    uint32_t rawSize = 0;
    uint32_t rawOffset = 0;
};

// What parsePe learns from the headers. checksumAt and dataEnd are file offsets, while resourceRva
// is a memory address that must go through mapRva first.
struct PeLayout
{
    size_t checksumAt = 0;
    uint32_t resourceRva = 0;
    uint32_t resourceSize = 0;
    uint64_t dataEnd = 0; // end of the headers and section data in the file
    std::vector<Section> sections;
};

template<typename T> Result<T> fail(const std::string &message)
{
    return Result<T>::failure(message);
}

Result<PeLayout> parseSections(ByteView pe, size_t tableAt, uint16_t count, PeLayout layout)
{
    if (!fits(tableAt, uint64_t(count) * 40, pe.size()))
        return fail<PeLayout>("section table at byte " + hex(tableAt) + " runs past the end");
    // Starting at the end of the table keeps dataEnd past the headers even when no section has
    // bytes in the file.
    layout.dataEnd = tableAt + uint64_t(count) * 40;
    for (uint16_t i = 0; i < count; ++i) {
        const size_t at = tableAt + size_t(i) * 40;
        Section section { getU32(pe, at + 12), getU32(pe, at + 16), getU32(pe, at + 20) };
        // A section without file bytes may carry any rawOffset, so it must not move dataEnd. The
        // sum is made in 64 bits so that two large fields cannot wrap.
        if (section.rawSize > 0)
            layout.dataEnd
                = std::max(layout.dataEnd, uint64_t(section.rawOffset) + section.rawSize);
        layout.sections.push_back(section);
    }
    return layout;
}

Result<PeLayout> parsePe(ByteView pe)
{
    if (!looksLikePe(pe) || pe.size() < 0x40)
        return fail<PeLayout>("not a Windows executable (no MZ header)");
    const uint32_t header = getU32(pe, 0x3c);
    // The 24 bytes are the 4-byte signature "PE\0\0", read as 0x4550 in little-endian order, and
    // the 20-byte file header after it.
    if (!fits(header, 24, pe.size()) || getU32(pe, header) != 0x4550)
        return fail<PeLayout>("no PE header at byte " + hex(header));
    const uint16_t sectionCount = getU16(pe, header + 6);
    const uint16_t optionalSize = getU16(pe, header + 20);
    const size_t optional = header + 24;
    if (!fits(optional, optionalSize, pe.size()) || optionalSize < 2)
        return fail<PeLayout>("optional header at byte " + hex(optional) + " runs past the end");
    const uint16_t magic = getU16(pe, optional);
    if (magic != 0x10b && magic != 0x20b)
        return fail<PeLayout>("unknown optional header magic " + hex(magic));
    // The data directories follow the fixed fields, which are longer in PE32+.
    const size_t countAt = magic == 0x10b ? 92 : 108;
    // Skips the 4-byte directory count and the first two 8-byte entries, as the resource directory
    // is the third. That gives 92 + 20 = 112 for PE32 and 108 + 20 = 128 for PE32+.
    const size_t resourceEntry = countAt + 4 + 2 * 8;
    // Besides covering the resource entry, this size check puts the checksum field at bytes 64 to
    // 67 inside the optional header, so appendImage can read and write it.
    if (optionalSize < resourceEntry + 8 || getU32(pe, optional + countAt) < 3)
        return fail<PeLayout>("the executable has no resource directory");
    PeLayout layout;
    layout.checksumAt = optional + 64;
    layout.resourceRva = getU32(pe, optional + resourceEntry);
    layout.resourceSize = getU32(pe, optional + resourceEntry + 4);
    if (layout.resourceSize == 0)
        return fail<PeLayout>("the executable has no resource directory");
    return parseSections(pe, optional + optionalSize, sectionCount, layout);
}

// The file offset of [rva, rva + length), which must lie in one section's data.
std::optional<size_t> mapRva(
    const PeLayout &layout, uint64_t fileSize, uint32_t rva, uint32_t length)
{
    for (const Section &section : layout.sections) {
        // The first test must come first, since the unsigned subtraction would wrap for an address
        // below the section.
        if (rva < section.address || !fits(rva - section.address, length, section.rawSize))
            continue;
        // With address 0x2000 and rawOffset 0x600, RVA 0x2010 maps to 0x610. The section table
        // itself may point past the end of the file, hence the second check.
        const uint64_t at = uint64_t(section.rawOffset) + (rva - section.address);
        if (fits(at, length, fileSize))
            return size_t(at);
    }
    return std::nullopt;
}

// One level of the resource tree, inside the resource section `tree`.
class Directory
{
public:
    // Both fields change meaning with the high bit. A `name` with it set gives the offset of a
    // string, otherwise it is a number; a `value` with it set leads to a subdirectory, otherwise
    // to a data entry. The offsets count from the start of the tree.
    struct Entry
    {
        uint32_t name;
        uint32_t value;
    };

    static Result<Directory> at(ByteView tree, uint32_t offset, const std::string &what)
    {
        if (!fits(offset, 16, tree.size()))
            return fail<Directory>(
                what + " directory at " + hex(offset) + " lies outside the resource section");
        // Named and numbered entries are counted apart but stored in one run, so the sum covers
        // both kinds.
        const uint32_t count = uint32_t(getU16(tree, offset + 12)) + getU16(tree, offset + 14);
        if (!fits(offset + 16, uint64_t(count) * 8, tree.size()))
            return fail<Directory>(what + " directory at " + hex(offset)
                + " has more entries than the resource section holds");
        Directory directory;
        for (uint32_t i = 0; i < count; ++i) {
            const size_t entry = offset + 16 + size_t(i) * 8;
            directory.entries.push_back({ getU32(tree, entry), getU32(tree, entry + 4) });
        }
        return directory;
    }

    std::vector<Entry> entries;
};

// Changes only a to z; other UTF-16 units must match exactly.
uint16_t asciiUpper(uint16_t unit)
{
    return unit >= 'a' && unit <= 'z' ? uint16_t(unit - 'a' + 'A') : unit;
}

// Resource names compare without regard to case, as the system does.
bool nameIs(ByteView tree, uint32_t name, const std::string &wanted)
{
    if (!(name & HighBit))
        return false;
    const uint32_t at = name & ~HighBit;
    if (!fits(at, 2, tree.size()))
        return false;
    const uint16_t length = getU16(tree, at);
    // The stored length counts UTF-16 units, not bytes: "PICKLE" has length 6 and takes 12 bytes
    // after the 2-byte length.
    if (length != wanted.size() || !fits(at + 2, uint64_t(length) * 2, tree.size()))
        return false;
    for (uint16_t i = 0; i < length; ++i) {
        const uint16_t unit = getU16(tree, at + 2 + size_t(i) * 2);
        // The cast to uint8_t keeps a char above 127 from being sign-extended before the
        // comparison.
        if (asciiUpper(unit) != asciiUpper(uint8_t(wanted[i])))
            return false;
    }
    return true;
}

// The subdirectory offset of a matching entry.
template<typename Match>
Result<uint32_t> subdirectory(ByteView tree, uint32_t offset, const std::string &what, Match match)
{
    auto directory = Directory::at(tree, offset, what);
    if (!directory)
        return fail<uint32_t>(directory.error());
    for (const Directory::Entry &entry : directory.value().entries) {
        if (!match(entry.name))
            continue;
        // The first matching entry decides: if it is not a directory the search fails, and later
        // entries are not tried.
        if (!(entry.value & HighBit))
            return fail<uint32_t>(what + " entry is not a directory");
        return entry.value & ~HighBit;
    }
    return fail<uint32_t>("the executable has no " + what + " resource");
}

// The language entry 1033 (US English); the runtime looks for no other.
Result<uint32_t> languageEntry(ByteView tree, uint32_t offset)
{
    auto directory = Directory::at(tree, offset, "PICKLE 101");
    if (!directory)
        return fail<uint32_t>(directory.error());
    const auto &entries = directory.value().entries;
    const auto found = std::find_if(entries.begin(), entries.end(),
        [](const auto &entry) { return entry.name == PickleLanguage; });
    if (found == entries.end())
        return fail<uint32_t>("the PICKLE resource has no language 1033");
    if (found->value & HighBit)
        return fail<uint32_t>("the PICKLE language entry is a directory, not data");
    return found->value;
}

Result<Pickle> findPickle(ByteView pe, const PeLayout &layout)
{
    const auto treeAt = mapRva(layout, pe.size(), layout.resourceRva, layout.resourceSize);
    if (!treeAt)
        return fail<Pickle>("resource directory at RVA " + hex(layout.resourceRva) + " ("
            + std::to_string(layout.resourceSize) + " bytes) lies outside the section data");
    const ByteView tree = pe.subspan(*treeAt, layout.resourceSize);
    auto type = subdirectory(
        tree, 0, "PICKLE", [tree](uint32_t name) { return nameIs(tree, name, "PICKLE"); });
    if (!type)
        return fail<Pickle>(type.error());
    auto id = subdirectory(
        tree, type.value(), "PICKLE 101", [](uint32_t name) { return name == PickleId; });
    if (!id)
        return fail<Pickle>(id.error());
    auto entry = languageEntry(tree, id.value());
    if (!entry)
        return fail<Pickle>(entry.error());
    // A data entry is 16 bytes long, of which the first two fields, address and size, are used
    // here.
    if (!fits(entry.value(), 16, tree.size()))
        return fail<Pickle>(
            "PICKLE data entry at " + hex(entry.value()) + " lies outside the resource section");
    const uint32_t rva = getU32(tree, entry.value());
    const uint32_t size = getU32(tree, entry.value() + 4);
    if (size != 8)
        return fail<Pickle>(
            "the PICKLE resource is " + std::to_string(size) + " bytes long, not 8");
    // Unlike the offsets inside the tree, a data entry gives an RVA, so it goes through the
    // section table again and may lie outside the tree.
    const auto at = mapRva(layout, pe.size(), rva, size);
    if (!at)
        return fail<Pickle>("PICKLE data at RVA " + hex(rva) + " lies outside the section data");
    // The image offset comes first and the length second; appendImage patches them in the same
    // order.
    return Pickle { *at, getU32(pe, *at), getU32(pe, *at + 4) };
}

} // namespace

bool looksLikePe(ByteView file)
{
    return file.size() >= 2 && file[0] == 'M' && file[1] == 'Z';
}

Result<Pickle> findPickle(ByteView pe)
{
    auto layout = parsePe(pe);
    if (!layout)
        return fail<Pickle>(layout.error());
    return findPickle(pe, layout.value());
}

// Adds the file up as 16-bit little-endian words, folding each carry back in, and then adds the
// file length. The four bytes of the checksum field count as zero, as does the byte missing after
// an odd end. Bytes 01 02 03 with no field among them give 0x0201 + 0x0003 + 3 = 0x0207.
uint32_t peChecksum(ByteView file, size_t fieldAt)
{
    const auto byte = [&](size_t at) -> uint32_t {
        const bool inField = at >= fieldAt && at - fieldAt < 4;
        return at < file.size() && !inField ? file[at] : 0;
    };
    uint64_t sum = 0;
    for (size_t i = 0; i < file.size(); i += 2) {
        sum += byte(i) | byte(i + 1) << 8;
        sum = (sum & 0xffff) + (sum >> 16);
    }
    sum = (sum & 0xffff) + (sum >> 16);
    return uint32_t(sum + file.size());
}

Result<ByteView> pickledImage(ByteView pe, const Pickle &pickle)
{
    if (pickle.imageLength == 0)
        return fail<ByteView>("PICKLE locates no image (its length is 0)");
    // An offset equal to the file size passes and yields an empty view. The view runs to the end
    // of the file and is not cut to imageLength; readImage can compare the two through its
    // expectedLength.
    if (pickle.imageOffset > pe.size())
        return fail<ByteView>("PICKLE gives the image offset " + hex(pickle.imageOffset)
            + ", past the end of the file (" + std::to_string(pe.size()) + " bytes)");
    return pe.subspan(pickle.imageOffset);
}

Result<Appended> appendImage(ByteView launcher, ByteView image)
{
    auto layout = parsePe(launcher);
    if (!layout)
        return fail<Appended>(layout.error());
    auto pickle = findPickle(launcher, layout.value());
    if (!pickle)
        return fail<Appended>(pickle.error());
    if (auto checked = readImage(image); !checked)
        return fail<Appended>("the image is not valid: " + checked.error());

    const Pickle &old = pickle.value();
    Appended result;
    uint64_t base = launcher.size();
    // The old image is dropped only if it lies after all section data and ends exactly at the end
    // of the file. With dataEnd 4000, offset 4000 and length 1000 in a file of 5000 bytes, the
    // first 4000 are kept. Otherwise the whole launcher stays and the new image goes behind it.
    if (old.imageLength > 0 && old.imageOffset >= layout.value().dataEnd
        && uint64_t(old.imageOffset) + old.imageLength == launcher.size()) {
        base = old.imageOffset;
        result.replaced = true;
    }
    if (base + image.size() > UINT32_MAX)
        return fail<Appended>("the launcher and the image together exceed 4 GiB");
    result.offset = uint32_t(base);
    result.length = uint32_t(image.size());
    result.file.assign(launcher.begin(), launcher.begin() + base);
    appendBytes(result.file, image);
    // The field survives the cut above, because it lies in section data and base is never below
    // dataEnd when an image is replaced.
    setU32(result.file, old.fileOffset, result.offset);
    setU32(result.file, old.fileOffset + 4, result.length);
    // A checksum that was set must stay true to the changed file.
    const size_t checksumAt = layout.value().checksumAt;
    // Runs after the PICKLE patch because the sum covers those bytes and the new length. A zero
    // field means no checksum was set, and it stays zero.
    if (getU32(result.file, checksumAt) != 0)
        setU32(result.file, checksumAt, peChecksum(result.file, checksumAt));
    // PICKLE's bytes could share room with the headers or the resource tree
    // that lead to them; then the patch would have broken the way back.
    const auto patched = findPickle(result.file);
    if (!patched || patched.value().fileOffset != old.fileOffset
        || patched.value().imageOffset != result.offset
        || patched.value().imageLength != result.length)
        return fail<Appended>("the PICKLE resource overlaps the headers or the resource "
                              "directory; patching it would break the executable");
    return result;
}

} // namespace appimage
