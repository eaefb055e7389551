// SPDX-License-Identifier: GPL-3.0-or-later
#include "ImageReader.h"

#include <algorithm>
#include <iterator>
#include <map>

namespace appimage {

namespace {
// Parses the byte form of an application image and checks that its fixups, constants and trailer
// agree with its code and data blocks. Reader moves one cursor through the bytes and hands each
// fixup record to FixupChecker as soon as it is parsed; checkImage runs the same checker over an
// Image already in memory. The checker gathers state from record to record, so finish() has to
// come after the last check(). The blocks must be complete before the first record, because the
// checks read the fields inside them. The first error stops the work and is returned as text.
constexpr uint32_t LiteralHeader = 25; // six u32 and the short length
// Takes the top bit, above the record number that claim() stores as index plus one; zero stays
// free to mean an unpatched byte.
constexpr uint32_t StartMark = 0x80000000; // first byte of a patched field or operand

std::string byteCount(uint64_t count)
{
    return std::to_string(count) + (count == 1 ? " byte" : " bytes");
}

std::string callName(const Fixup &fixup)
{
    if (fixup.type == RecordType::SystemCall)
        return fixup.function + " (" + fixup.library + ")";
    return fixup.function;
}

// Messages count records from 1, so index 0 is named fixup record 1.
std::string recordLabel(size_t index, const Fixup &fixup)
{
    return "fixup record " + std::to_string(index + 1) + " (" + recordTypeName(fixup.type) + ")";
}

// The offset of the first byte that breaks UTF-8 (overlong forms, surrogates
// and code points past U+10FFFF included), or the text's size.
size_t utf8Error(ByteView text)
{
    size_t i = 0;
    while (i < text.size()) {
        const uint8_t lead = text[i];
        if (lead < 0x80) {
            ++i;
            continue;
        }
        size_t length = 0;
        uint8_t low = 0x80; // bounds of the second byte
        uint8_t high = 0xbf;
        // 0xc0 and 0xc1 are left out because they could only begin overlong forms of ASCII
        // characters.
        if (lead >= 0xc2 && lead <= 0xdf) {
            length = 2;
        } else if (lead >= 0xe0 && lead <= 0xef) {
            length = 3;
            // After 0xe0 a second byte below 0xa0 would encode a value under U+0800, which is
            // overlong; after 0xed one above 0x9f would encode a surrogate. The bytes ED A0 80
            // (U+D800) thus fail at k = 1, and the offset of ED is returned.
            low = lead == 0xe0 ? 0xa0 : 0x80;
            high = lead == 0xed ? 0x9f : 0xbf;
        } else if (lead >= 0xf0 && lead <= 0xf4) {
            length = 4;
            // After 0xf0 a second byte below 0x90 would be overlong; after 0xf4 one above 0x8f
            // would pass U+10FFFF.
            low = lead == 0xf0 ? 0x90 : 0x80;
            high = lead == 0xf4 ? 0x8f : 0xbf;
        } else {
            // A continuation byte without a lead, 0xc0, 0xc1, or anything from 0xf5 up.
            return i;
        }
        // A sequence cut off by the end of the text is reported at its lead byte.
        if (text.size() - i < length)
            return i;
        for (size_t k = 1; k < length; ++k) {
            const uint8_t byte = text[i + k];
            if (byte < (k == 1 ? low : 0x80) || byte > (k == 1 ? high : 0xbf))
                return i;
        }
        i += length;
    }
    return i;
}

// Checks fixups one by one against the blocks. Remembers which code bytes
// each fixup patches, so that no two fixups touch the same bytes and every
// call chain ends: a walk that comes back to a site it marked is a cycle.
class FixupChecker
{
public:
    // Holds a reference to the image and sizes its per-byte tables here, so the image must outlive
    // the checker and its code and data must already have their final size.
    explicit FixupChecker(const Image &image)
        : m_image(image)
        , m_owner(image.code.size(), 0)
        , m_ascii(image.data.size(), false)
    { }

    // Empty when the fixup is sound; fills `chain` for call records.
    std::string check(size_t index, const Fixup &fixup, Chain &chain)
    {
        switch (fixup.type) {
        case RecordType::RuntimeCall:
            // Tested here and not in Reader, so that an Image built in memory is held to the same
            // rule.
            if (fixup.kind != 1)
                return "unknown call kind " + std::to_string(fixup.kind);
            return checkChain(index, fixup, chain);
        case RecordType::SystemCall:
            return checkChain(index, fixup, chain);
        case RecordType::VariableField:
        case RecordType::CodeField:
        case RecordType::StringLiteralField:
        case RecordType::CStringField:
            return checkField(index, fixup);
        case RecordType::End:
            break;
        }
        // Reached by an End record among the fixups and by values outside the enumeration.
        return "unknown record type " + std::to_string(int(fixup.type));
    }

    // What only all fixups together show: the variables, from the lowest
    // offset a variable field holds to the end of the block, are zero and lie
    // behind every constant. Names the record that is at fault, if any.
    struct Fault
    {
        // Empty when the fault lies in the data itself and no single record can be blamed.
        std::optional<size_t> record;
        std::string message;
    };
    std::optional<Fault> finish() const
    {
        // Without a variable field m_variables is still UINT32_MAX, which no data size exceeds, so
        // there is no variable area to check.
        if (m_variables >= dataSize())
            return std::nullopt;
        const std::string area = "the variable area at data offset " + hex(m_variables)
            + " (the lowest offset a variable field holds)";
        // Looking at the literal that ends furthest is enough: if it stops before the variables,
        // so do the others.
        if (m_lastLiteralRecord && m_literalsEnd > m_variables)
            return Fault { m_lastLiteralRecord,
                "string literal at data offset " + hex(m_lastLiteral) + " runs into " + area };
        // The string that starts last ends last: a NUL must follow its start
        // before the variables begin.
        if (m_lastStringRecord) {
            // Walks back from the variables to the nearest NUL. With "ab" at 0x10 and its NUL at
            // 0x12, variables from 0x13 on pass at once, since the byte before them is zero;
            // variables from 0x12 on drive `at` down to 0x10, which is the fault. A string that
            // starts inside the area fails without a step.
            uint32_t at = m_variables;
            while (at > m_lastString && m_image.data[at - 1] != 0)
                --at;
            if (at <= m_lastString)
                return Fault { m_lastStringRecord,
                    "string at data offset " + hex(m_lastString) + " runs into " + area };
        }
        for (uint32_t at = m_variables; at < dataSize(); ++at) {
            if (const uint8_t byte = m_image.data[at])
                return Fault { std::nullopt,
                    "data offset " + hex(at) + " holds " + hex(byte) + ", but " + area
                        + " must be zero" };
        }
        return std::nullopt;
    }

private:
    // The narrowing loses nothing: Reader takes block sizes from 32-bit fields, and checkImage
    // refuses larger blocks before it builds a checker.
    uint32_t codeSize() const { return uint32_t(m_image.code.size()); }
    uint32_t dataSize() const { return uint32_t(m_image.data.size()); }

    // Marks four code bytes as patched by record `index`; names a clash.
    std::string claim(uint32_t at, size_t index)
    {
        // All four bytes are tested before any is marked, so a clash leaves the table as it was.
        // The caller must have checked that the four bytes lie inside the code block.
        for (uint32_t i = 0; i < 4; ++i) {
            if (const uint32_t owner = m_owner[at + i]) {
                return "code bytes " + hex(at) + ".." + hex(at + 3)
                    + " are already patched by fixup record " + std::to_string(owner & ~StartMark);
            }
        }
        // For index 2 at offset 0x10 this stores 0x80000003 at 0x10 and 3 at 0x11 to 0x13. The
        // mark lets checkChain tell a return to the start of an operand from a hit in its middle.
        m_owner[at] = uint32_t(index + 1) | StartMark;
        for (uint32_t i = 1; i < 4; ++i)
            m_owner[at + i] = uint32_t(index + 1);
        return {};
    }

    std::string checkField(size_t index, const Fixup &fixup)
    {
        // Must come before claim() and getU32(), which index the code without a check of their
        // own.
        if (!fits(fixup.offset, 4, codeSize()))
            return "field at code offset " + hex(fixup.offset) + " lies outside the code block ("
                + std::to_string(codeSize()) + " bytes)";
        if (std::string clash = claim(fixup.offset, index); !clash.empty())
            return clash;
        // The field still holds an offset relative to its block; the base address is added when
        // the image is loaded.
        const uint32_t value = getU32(m_image.code, fixup.offset);
        switch (fixup.type) {
        case RecordType::CodeField:
            if (value >= codeSize())
                return "field at code offset " + hex(fixup.offset) + " holds code offset "
                    + hex(value) + ", outside the code block (" + std::to_string(codeSize())
                    + " bytes)";
            return {};
        case RecordType::VariableField:
            if (std::string error = checkDataOffset(fixup.offset, value, "variable");
                !error.empty())
                return error;
            // The lowest offset marks where the variable area begins, which finish() needs once
            // all records are known.
            m_variables = std::min(m_variables, value);
            return {};
        case RecordType::CStringField:
            return checkCString(index, fixup.offset, value);
        // Only string literal fields get here, since check() sends no other type to this method.
        default:
            return checkLiteral(index, fixup.offset, value);
        }
    }

    std::string checkDataOffset(uint32_t field, uint32_t value, const char *what) const
    {
        // An offset equal to the block's size is refused too, so with an empty data block every
        // data field fails.
        if (value < dataSize())
            return {};
        return "field at code offset " + hex(field) + " holds " + what + " offset " + hex(value)
            + ", outside the data block (" + std::to_string(dataSize()) + " bytes)";
    }

    // Each byte is looked at once, however many fields point into the string.
    std::string checkCString(size_t index, uint32_t field, uint32_t value)
    {
        if (std::string error = checkDataOffset(field, value, "string"); !error.empty())
            return error;
        const std::string where = "string at data offset " + hex(value);
        // Stops at a byte marked earlier, because the string it belongs to was followed to its
        // NUL. After a string "abc" at 0x20 has been checked, a field holding 0x21 ends the loop
        // at once.
        for (uint32_t at = value; !m_ascii[at];) {
            const uint8_t byte = m_image.data[at];
            if (byte >= 0x80)
                return where + " holds the non-ASCII byte " + hex(byte) + " at data offset "
                    + hex(at);
            m_ascii[at] = true;
            if (byte == 0)
                break;
            // Tested before the loop condition reads m_ascii again, which would otherwise go past
            // the end of the table.
            if (++at == dataSize())
                return where + " has no NUL terminator inside the data block";
        }
        // Runs even when the walk stopped at once: a field pointing into the tail of a known
        // string can still be the one that starts last.
        if (!m_lastStringRecord || value > m_lastString) {
            m_lastString = value;
            m_lastStringRecord = index;
        }
        return {};
    }

    std::string checkLiteral(size_t index, uint32_t field, uint32_t value)
    {
        const std::string where = "string literal at data offset " + hex(value);
        if (std::string error = checkDataOffset(field, value, "string literal"); !error.empty())
            return error;
        // Several fields may refer to one literal; the first of them has it checked in full.
        if (m_literals.count(value))
            return {};
        if (value % 4 != 0)
            return where + " is not 4-byte aligned";
        // The whole header must fit before its words are read. The text that follows can be
        // bounded only once the length at +12 is known.
        if (!fits(value, LiteralHeader, dataSize()))
            return where + " runs past the end of the data block";
        const ByteView data = m_image.data;
        if (const uint32_t count = getU32(data, value); count != 1)
            return where + " has reference count " + std::to_string(count) + ", not 1";
        for (uint32_t reserved : { 4u, 8u, 20u }) {
            if (const uint32_t word = getU32(data, value + reserved))
                return where + " holds " + hex(word) + " in its reserved word at +"
                    + std::to_string(reserved) + ", not 0";
        }
        if (const uint32_t encoding = getU32(data, value + 16); encoding != EncodingUtf8)
            return where + " has text encoding " + hex(encoding) + ", not " + hex(EncodingUtf8)
                + " (UTF-8)";
        const uint32_t length = getU32(data, value + 12);
        // The sums are made in 64 bits, so a length near 4 GiB cannot wrap and seem to fit. The
        // extra byte is the terminating NUL.
        if (!fits(uint64_t(value) + LiteralHeader, uint64_t(length) + 1, dataSize()))
            return where + " has length " + std::to_string(length)
                + ", which runs past the end of the data block";
        const uint8_t shortLength = data[value + 24];
        // One byte cannot hold longer lengths, so it stops at 255: length 12 needs 12 here, and
        // length 300 needs 255.
        if (shortLength != std::min<uint32_t>(length, 255))
            return where + " has short length " + std::to_string(shortLength) + " for length "
                + std::to_string(length);
        // One past the NUL. A literal at 0x40 of length 5 has its text at 0x59, its NUL at 0x5e
        // and its end at 0x5f. The sum cannot overflow, as the check above kept it within the data
        // size.
        const uint32_t end = value + LiteralHeader + length + 1;
        if (data[end - 1] != 0)
            return where + " is not NUL-terminated";
        // A literal's reference count changes while the program runs, so no
        // two literals may share bytes; that also keeps each text read once.
        const auto next = m_literals.lower_bound(value);
        // The literals in the map do not overlap one another, so only the two neighbours matter:
        // the next one must not start before this end, and the previous one must not end after
        // this start. Touching is allowed.
        if (next != m_literals.end() && next->first < end)
            return where + " overlaps the string literal at data offset " + hex(next->first);
        if (next != m_literals.begin() && std::prev(next)->second > value)
            return where + " overlaps the string literal at data offset "
                + hex(std::prev(next)->first);
        const ByteView text = data.subspan(value + LiteralHeader, length);
        if (const size_t bad = utf8Error(text); bad < text.size())
            return where + " is not UTF-8: byte " + hex(text[bad]) + " at data offset "
                + hex(value + LiteralHeader + bad);
        m_literals.emplace(value, end);
        // Overlap is already ruled out, so two literals cannot share an end and one record holds
        // the furthest.
        if (end > m_literalsEnd) {
            m_literalsEnd = end;
            m_lastLiteral = value;
            m_lastLiteralRecord = index;
        }
        return {};
    }

    // A name is stored with its length and could carry a NUL in its middle, hence the search. An
    // empty library is an error only for system calls, as runtime calls have none.
    std::string checkNames(const Fixup &fixup) const
    {
        if (fixup.function.empty())
            return "function name is empty";
        if (fixup.function.find('\0') != std::string::npos)
            return "function name contains a NUL byte";
        if (fixup.type == RecordType::SystemCall && fixup.library.empty())
            return "library name is empty";
        if (fixup.library.find('\0') != std::string::npos)
            return "library name contains a NUL byte";
        return {};
    }

    // Follows a linked list laid through the code itself: until the image is loaded, each call's
    // operand holds the code offset of the next operand, and 0 ends the list. With 0x31 stored at
    // 0x11 and 0 stored at 0x31, a record offset of 0x11 yields the sites 0x11 and 0x31.
    std::string checkChain(size_t index, const Fixup &fixup, Chain &chain)
    {
        if (std::string error = checkNames(fixup); !error.empty())
            return error;
        chain.record = index;
        chain.sites.clear();
        const std::string name = callName(fixup);
        uint32_t site = fixup.offset;
        // Each step claims four fresh bytes of code, so the walk ends.
        while (true) {
            // Offset 0 cannot be a site, because the opcode has to stand in the byte before it.
            // After the first step 0 means the end of the chain and does not get here.
            if (site == 0 || !fits(site, 4, codeSize()))
                return "call chain of " + name + " reaches code offset " + hex(site)
                    + ", outside the code block (" + std::to_string(codeSize()) + " bytes)";
            // 0xE8 is the x86 near call with a 32-bit relative operand, the form the loader writes
            // its distances for.
            if (m_image.code[site - 1] != 0xE8)
                return "call site " + hex(site) + " of " + name
                    + " does not follow a call opcode (0xe8)";
            // Has to precede claim(), which would report the same spot as a plain clash. A link
            // into the middle of one of the chain's own operands lacks the mark and is left to
            // claim().
            if (m_owner[site] == (uint32_t(index + 1) | StartMark))
                return "call chain of " + name + " loops back to call site " + hex(site);
            if (std::string clash = claim(site, index); !clash.empty())
                return "call site " + hex(site) + " of " + name + ": " + clash;
            chain.sites.push_back(site);
            // The link is read from unpatched code; once real distances are written the chain can
            // no longer be followed.
            site = getU32(m_image.code, site);
            if (site == 0)
                return {};
        }
    }

    const Image &m_image;
    std::vector<uint32_t> m_owner; // per code byte: 0, or patching record number
    // Per data byte: part of a string already found to be ASCII up to its
    // NUL, so a string that runs into it needs no further look.
    std::vector<bool> m_ascii;
    // Keyed by start so that the neighbours of a new literal are found by lookup, without a scan
    // of them all.
    std::map<uint32_t, uint32_t> m_literals; // start to end of each checked literal
    uint32_t m_variables = UINT32_MAX; // lowest offset a variable field holds
    // The constants that reach furthest into the block, and their records.
    uint32_t m_lastString = 0;
    std::optional<size_t> m_lastStringRecord;
    uint32_t m_literalsEnd = 0;
    uint32_t m_lastLiteral = 0;
    std::optional<size_t> m_lastLiteralRecord;
};

std::string checkEntry(const Image &image)
{
    // An empty code block has no valid entry, so it fails even with entry 0.
    if (image.entry < image.code.size())
        return {};
    return "entry offset " + hex(image.entry) + " lies outside the code block ("
        + std::to_string(image.code.size()) + " bytes)";
}

std::string checkTrailer(const Trailer &trailer)
{
    // The three values a default Trailer carries; any other value is refused.
    const uint32_t expected[] = { 0, 0x10000000, 0 };
    const uint32_t values[] = { trailer.value1, trailer.value2, trailer.value3 };
    for (size_t i = 0; i < 3; ++i) {
        if (values[i] != expected[i])
            return "trailer value " + std::to_string(i + 1) + " is " + hex(values[i]) + ", not "
                + hex(expected[i]);
    }
    if (trailer.encoding != EncodingUtf8)
        return "the application name's encoding is " + hex(trailer.encoding) + ", not "
            + hex(EncodingUtf8) + " (UTF-8)";
    const ByteView name(
        reinterpret_cast<const uint8_t *>(trailer.name.data()), trailer.name.size());
    // An empty name passes, since utf8Error then returns 0, which equals its size.
    if (const size_t bad = utf8Error(name); bad < name.size())
        return "the application name is not UTF-8: byte " + hex(name[bad]) + " at "
            + std::to_string(bad);
    return {};
}

// A cursor over the bytes. The reading steps return false with m_error set, so they can be joined
// with || or &&, and the first failure stops the rest and keeps its message.
class Reader
{
public:
    explicit Reader(ByteView bytes)
        : m_bytes(bytes)
        , m_limit(bytes.size())
    { }

    Result<CheckedImage> read();

private:
    using Failure = Result<CheckedImage>;

    bool need(uint64_t count, const std::string &what)
    {
        if (fits(m_pos, count, m_limit))
            return true;
        // A limit short of the buffer's end means the fixup list is being read, so the message
        // blames the list's stated length and not a truncated image.
        if (m_limit < m_bytes.size())
            m_error = what + " at byte " + hex(m_pos) + " runs past the end of the fixup list ("
                + std::to_string(m_listLength) + " bytes)";
        else
            m_error = "cut short in the " + what + " at byte " + hex(m_pos) + ": needs "
                + byteCount(count) + ", " + std::to_string(m_limit - m_pos) + " left";
        return false;
    }

    bool u8(uint8_t &value, const std::string &what)
    {
        if (!need(1, what))
            return false;
        value = m_bytes[m_pos++];
        return true;
    }

    bool u32(uint32_t &value, const std::string &what)
    {
        if (!need(4, what))
            return false;
        value = getU32(m_bytes, m_pos);
        m_pos += 4;
        return true;
    }

    bool block(uint64_t count, Bytes &out, const std::string &what)
    {
        // Tested before the copy, so a size field larger than what is left is refused without
        // allocating that much.
        if (!need(count, what))
            return false;
        out.assign(m_bytes.begin() + m_pos, m_bytes.begin() + m_pos + count);
        m_pos += count;
        return true;
    }

    // Reads a length byte, the text and a NUL that the length does not count: 03 61 62 63 00 gives
    // "abc" and moves the cursor by five. A name has at most 255 bytes. On failure `out` is left
    // unchanged.
    bool name(std::string &out, const std::string &what)
    {
        uint8_t length = 0;
        Bytes text;
        uint8_t terminator = 0;
        if (!u8(length, what + " length") || !block(length, text, what))
            return false;
        const size_t at = m_pos;
        if (!u8(terminator, what + " terminator"))
            return false;
        if (terminator != 0) {
            m_error = what + " of length " + std::to_string(length)
                + " is not followed by a NUL byte (found " + hex(terminator) + " at byte " + hex(at)
                + ")";
            return false;
        }
        out.assign(text.begin(), text.end());
        return true;
    }

    bool record(Fixup &fixup);
    bool records(CheckedImage &result);
    bool trailer(Trailer &trailer);

    ByteView m_bytes;
    // Stays at or below m_limit, since each advance follows a successful need(); the count of
    // bytes left therefore cannot wrap.
    size_t m_pos = 0;
    // Where reading must stop: the end of the fixup list while its records are read, otherwise the
    // end of the buffer.
    size_t m_limit;
    uint32_t m_listLength = 0;
    // Runs parallel to the image's fixups, so that a fault finish() finds after the loop can still
    // be given its place in the bytes.
    std::vector<size_t> m_recordAt; // where each record starts
    std::string m_error;
};

bool Reader::record(Fixup &fixup)
{
    uint8_t type = 0;
    if (!u8(type, "fixup record"))
        return false;
    // Any byte may be cast, as the enumeration has uint8_t as its fixed type; unknown values match
    // no case and reach the error below.
    fixup.type = RecordType(type);
    switch (fixup.type) {
    case RecordType::RuntimeCall:
        // The operands are read left to right, which is the order in the bytes: kind, offset,
        // name. A system call has no kind byte and carries a second name.
        return u8(fixup.kind, "call kind") && u32(fixup.offset, "first call site")
            && name(fixup.function, "function name");
    case RecordType::SystemCall:
        return u32(fixup.offset, "first call site") && name(fixup.function, "function name")
            && name(fixup.library, "library name");
    case RecordType::VariableField:
    case RecordType::CodeField:
    case RecordType::StringLiteralField:
    case RecordType::CStringField:
        return u32(fixup.offset, "field offset");
    // The end record stands behind the list, not in it, so a zero type byte here means that the
    // list length and the records disagree.
    case RecordType::End:
        m_error = "end record comes before the end of the fixup list ("
            + std::to_string(m_listLength) + " bytes)";
        return false;
    }
    m_error = "unknown record type " + std::to_string(type);
    return false;
}

bool Reader::records(CheckedImage &result)
{
    // The second test makes sure the list lies inside the buffer before m_limit is moved to its
    // end.
    if (!u32(m_listLength, "fixup list length") || !need(m_listLength, "fixup list"))
        return false;
    result.fixupBytes = m_listLength;
    m_limit = m_pos + m_listLength;
    // The code and data blocks have been read by now, as the checker needs; only the fixups still
    // grow.
    FixupChecker checker(result.image);
    while (m_pos < m_limit) {
        const size_t at = m_pos;
        const size_t index = result.image.fixups.size();
        Fixup fixup;
        if (!record(fixup)) {
            // Puts the record's number and position in front of the message that the failed step
            // left.
            m_error = "fixup record " + std::to_string(index + 1) + " at byte " + hex(at) + ": "
                + m_error;
            return false;
        }
        Chain chain;
        // Checked while the index still equals the size of the fixup list, so the record gets the
        // number it will have there. Nothing is stored for a record that fails.
        if (std::string error = checker.check(index, fixup, chain); !error.empty()) {
            m_error = recordLabel(index, fixup) + " at byte " + hex(at) + ": " + error;
            return false;
        }
        // Field records leave the chain empty. A kept chain remembers its record's index, because
        // chains and fixups do not run in step.
        if (isCallRecord(fixup.type))
            result.chains.push_back(std::move(chain));
        result.image.fixups.push_back(std::move(fixup));
        m_recordAt.push_back(at);
    }
    if (const auto fault = checker.finish()) {
        m_error = fault->message;
        if (fault->record)
            m_error = recordLabel(*fault->record, result.image.fixups[*fault->record]) + " at byte "
                + hex(m_recordAt[*fault->record]) + ": " + m_error;
        return false;
    }
    // Opens the rest of the buffer again; with the limit still at the end of the list, reading the
    // end record would fail.
    m_limit = m_bytes.size();
    uint8_t end = 0;
    const size_t at = m_pos;
    if (!u8(end, "end record"))
        return false;
    if (end != 0) {
        m_error = "end record at byte " + hex(at) + " is " + hex(end) + ", not 0";
        return false;
    }
    return true;
}

bool Reader::trailer(Trailer &trailer)
{
    uint32_t length = 0;
    Bytes name;
    if (!u32(trailer.value1, "trailer") || !u32(trailer.value2, "trailer")
        || !u32(trailer.value3, "trailer") || !u32(length, "application name length")
        || !block(length, name, "application name") || !u32(trailer.encoding, "name encoding"))
        return false;
    trailer.name.assign(name.begin(), name.end());
    // The trailer must end exactly at the last byte; anything behind it is an error.
    if (m_pos != m_bytes.size()) {
        m_error = byteCount(m_bytes.size() - m_pos) + " after the trailer at byte " + hex(m_pos);
        return false;
    }
    // An empty message means success, so the return value follows from it.
    m_error = checkTrailer(trailer);
    return m_error.empty();
}

Result<CheckedImage> Reader::read()
{
    CheckedImage result;
    Image &image = result.image;
    uint32_t codeSize = 0;
    uint32_t dataSize = 0;
    if (!u32(codeSize, "code size") || !block(codeSize, image.code, "code block")
        || !u32(image.entry, "entry offset"))
        return Failure::failure(m_error);
    // Checked as soon as the entry is known, before the data block is copied.
    if (std::string error = checkEntry(image); !error.empty())
        return Failure::failure(error);
    // The order is that of the bytes, and records() also depends on it, since it checks fields
    // against the data block.
    if (!u32(dataSize, "data size") || !block(dataSize, image.data, "data block")
        || !records(result) || !trailer(image.trailer))
        return Failure::failure(m_error);
    return result;
}
} // namespace

Result<CheckedImage> readImage(ByteView bytes, std::optional<uint64_t> expectedLength)
{
    // A known length is compared first, so a mismatch is reported as such and not as a parse error
    // further on. Without one, the image must simply fill the bytes it was given.
    if (expectedLength && *expectedLength != bytes.size())
        return Result<CheckedImage>::failure("the image is " + std::to_string(bytes.size())
            + " bytes long, but PICKLE gives " + std::to_string(*expectedLength));
    return Reader(bytes).read();
}

Result<std::vector<Chain>> checkImage(const Image &image)
{
    using Failure = Result<std::vector<Chain>>;
    // Offsets and the checker's sizes are 32-bit, so larger blocks have to be refused before a
    // checker is built.
    if (image.code.size() > UINT32_MAX || image.data.size() > UINT32_MAX)
        return Failure::failure("code or data block is larger than 4 GiB");
    if (std::string error = checkEntry(image); !error.empty())
        return Failure::failure(error);
    FixupChecker checker(image);
    std::vector<Chain> chains;
    // Goes in list order, as the reader does, so a clash names the same pair of records either
    // way.
    for (size_t i = 0; i < image.fixups.size(); ++i) {
        Chain chain;
        if (std::string error = checker.check(i, image.fixups[i], chain); !error.empty())
            return Failure::failure(recordLabel(i, image.fixups[i]) + ": " + error);
        if (isCallRecord(image.fixups[i].type))
            chains.push_back(std::move(chain));
    }
    // Has no byte positions to report, unlike the reader, so the label gives the record's number
    // and type alone.
    if (const auto fault = checker.finish())
        return Failure::failure(fault->record
                ? recordLabel(*fault->record, image.fixups[*fault->record]) + ": " + fault->message
                : fault->message);
    if (std::string error = checkTrailer(image.trailer); !error.empty())
        return Failure::failure(error);
    return chains;
}

} // namespace appimage
