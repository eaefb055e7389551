// SPDX-License-Identifier: GPL-3.0-or-later
#include "ImageWriter.h"

#include <algorithm>
#include <limits>

namespace appimage {

// Encodes an image held in memory as bytes, and builds the data blocks and call chains that go
// into one. writeImage encodes the fixups before anything else, through appendRecord and
// appendName, because the byte length of the list stands ahead of the list. A failure on the way
// returns an error text and drops the partial output. DataBuilder grows a single block, and its
// add methods return the offset where the new piece starts. linkCallSites edits the code block in
// place, so it has to run before writeImage copies that block.
bool isCallRecord(RecordType type)
{
    return type == RecordType::RuntimeCall || type == RecordType::SystemCall;
}

const char *recordTypeName(RecordType type)
{
    switch (type) {
    case RecordType::End:
        return "end";
    case RecordType::RuntimeCall:
        return "runtime call";
    case RecordType::VariableField:
        return "variable field";
    case RecordType::CodeField:
        return "code field";
    case RecordType::SystemCall:
        return "system call";
    case RecordType::StringLiteralField:
        return "string literal field";
    case RecordType::CStringField:
        return "string field";
    }
    return "unknown";
}

namespace {
constexpr uint64_t MaxU32 = std::numeric_limits<uint32_t>::max();

// Appends a u8 length, the name and its terminator.
bool appendName(Bytes &out, const std::string &name, const char *what, std::string &error)
{
    // The length is stored in one byte, and a NUL inside the name would look like its terminator.
    // A name with both faults is reported as too long.
    if (name.size() > 255 || name.find('\0') != std::string::npos) {
        error = std::string(what) + " \"" + name.substr(0, 40) + "\" "
            + (name.size() > 255 ? "is longer than 255 bytes" : "contains a NUL byte");
        return false;
    }
    out.push_back(uint8_t(name.size()));
    appendText(out, name);
    out.push_back(0);
    return true;
}

// The type byte goes out before the type is known to be writable, so after a failure `out` holds
// part of a record; writeImage then discards the whole buffer.
bool appendRecord(Bytes &out, const Fixup &fixup, std::string &error)
{
    out.push_back(uint8_t(fixup.type));
    switch (fixup.type) {
    case RecordType::RuntimeCall:
        out.push_back(fixup.kind);
        appendU32(out, fixup.offset);
        return appendName(out, fixup.function, "function name", error);
    case RecordType::SystemCall:
        appendU32(out, fixup.offset);
        return appendName(out, fixup.function, "function name", error)
            && appendName(out, fixup.library, "library name", error);
    case RecordType::VariableField:
    case RecordType::CodeField:
    case RecordType::StringLiteralField:
    case RecordType::CStringField:
        appendU32(out, fixup.offset);
        return true;
    // End is refused as a list entry because writeImage adds the closing End byte itself.
    case RecordType::End:
        break;
    }
    error = "fixup record of type " + std::to_string(int(fixup.type)) + " cannot be written";
    return false;
}
} // namespace

Result<Bytes> writeImage(const Image &image)
{
    if (image.code.size() > MaxU32 || image.data.size() > MaxU32)
        return Result<Bytes>::failure("code or data block is larger than 4 GiB");
    Bytes records;
    std::string error;
    for (const Fixup &fixup : image.fixups) {
        if (!appendRecord(records, fixup, error))
            return Result<Bytes>::failure(error);
    }
    if (records.size() > MaxU32)
        return Result<Bytes>::failure("fixup list is larger than 4 GiB");
    if (image.trailer.name.size() > MaxU32)
        return Result<Bytes>::failure("application name is too long");

    // Grown as it goes: with a reserve() first, GCC 14 warns falsely
    // (-Wfree-nonheap-object) at the appends.
    Bytes out;
    appendU32(out, uint32_t(image.code.size()));
    appendBytes(out, image.code);
    appendU32(out, image.entry);
    appendU32(out, uint32_t(image.data.size()));
    appendBytes(out, image.data);
    // The stored length leaves out the End byte that follows the records. One runtime call to
    // "foo" takes 1 + 1 + 4 + 1 + 3 + 1 = 11 bytes, so 11 is stored and 12 bytes follow.
    appendU32(out, uint32_t(records.size()));
    appendBytes(out, records);
    out.push_back(uint8_t(RecordType::End));
    appendU32(out, image.trailer.value1);
    appendU32(out, image.trailer.value2);
    appendU32(out, image.trailer.value3);
    appendU32(out, uint32_t(image.trailer.name.size()));
    appendText(out, image.trailer.name);
    appendU32(out, image.trailer.encoding);
    return out;
}

uint32_t DataBuilder::addCString(std::string_view text)
{
    const auto at = uint32_t(m_data.size());
    m_data.insert(m_data.end(), text.begin(), text.end());
    m_data.push_back(0);
    return at;
}

uint32_t DataBuilder::addStringLiteral(std::string_view text)
{
    // Rounds the size up to a multiple of 4 with zero bytes: 5 becomes 8, while 8 stays 8. The
    // offset is taken after this, so it names the object and not the padding.
    m_data.resize((m_data.size() + 3) / 4 * 4, 0);
    const auto at = uint32_t(m_data.size());
    appendU32(m_data, 1); // reference count
    appendU32(m_data, 0);
    appendU32(m_data, 0);
    appendU32(m_data, uint32_t(text.size()));
    appendU32(m_data, EncodingUtf8);
    appendU32(m_data, 0);
    // This byte saturates at 255; the full length is in the 32-bit field above. With six fields of
    // 4 bytes before it, an object at offset 8 has this byte at 32 and its text from 33.
    m_data.push_back(uint8_t(std::min<size_t>(text.size(), 255)));
    m_data.insert(m_data.end(), text.begin(), text.end());
    m_data.push_back(0);
    return at;
}

uint32_t DataBuilder::addBytes(ByteView bytes)
{
    const auto at = uint32_t(m_data.size());
    appendBytes(m_data, bytes);
    return at;
}

uint32_t DataBuilder::addVariables(uint32_t size)
{
    const auto at = uint32_t(m_data.size());
    m_data.resize(m_data.size() + size, 0);
    return at;
}

Result<uint32_t> linkCallSites(Bytes &code, std::span<const uint32_t> sites)
{
    if (sites.empty())
        return Result<uint32_t>::failure("a call chain needs at least one call site");
    std::vector<uint32_t> sorted(sites.begin(), sites.end());
    std::sort(sorted.begin(), sorted.end());
    for (size_t i = 0; i < sorted.size(); ++i) {
        // A site is the offset of the operand, so the opcode lies one byte before it and site 0
        // has no room for one.
        if (sorted[i] == 0 || !fits(sorted[i], 4, code.size()))
            return Result<uint32_t>::failure("call site " + hex(sorted[i])
                + " does not fit a call instruction in the code block");
        // Each call takes its opcode and four operand bytes.
        if (i > 0 && sorted[i] - sorted[i - 1] < 5)
            return Result<uint32_t>::failure(
                "call sites " + hex(sorted[i - 1]) + " and " + hex(sorted[i]) + " overlap");
    }
    // Links follow the caller's order, not the sorted copy, which serves the checks alone. Sites
    // {20, 8} store 8 at offset 20 and 0 at offset 8, and 20 is returned. The 0 can end the chain
    // because no site may be 0.
    for (size_t i = 0; i < sites.size(); ++i) {
        code[sites[i] - 1] = 0xE8;
        setU32(code, sites[i], i + 1 < sites.size() ? sites[i + 1] : 0);
    }
    return sites.front();
}

} // namespace appimage
