// SPDX-License-Identifier: GPL-3.0-or-later
// The application image appended to the launcher: a code block, a data block,
// the fixups that bind both to their load addresses, and a trailer.
#pragma once

#include "Bytes.h"

#include <cstdint>
#include <string>
#include <vector>

namespace appimage {

inline constexpr uint32_t EncodingUtf8 = 0x08000100;

enum class RecordType : uint8_t {
    End = 0,
    RuntimeCall = 1, // call sites of a runtime-library function
    VariableField = 2, // field holds an offset into the variable area
    CodeField = 3, // field holds an offset into the code block
    SystemCall = 4, // call sites of a system-library function
    StringLiteralField = 5, // field holds the data offset of a string literal object
    CStringField = 7, // field holds the data offset of a NUL-terminated string
};

struct Fixup
{
    RecordType type = RecordType::End;
    // Code offset of the field, or of the operand of the chain's first call.
    uint32_t offset = 0;
    std::string function; // call records only
    std::string library; // system calls only
    uint8_t kind = 1; // runtime calls only
};

struct Trailer
{
    uint32_t value1 = 0;
    uint32_t value2 = 0x10000000;
    uint32_t value3 = 0;
    std::string name;
    uint32_t encoding = EncodingUtf8;
};

struct Image
{
    Bytes code;
    uint32_t entry = 0;
    Bytes data;
    std::vector<Fixup> fixups;
    Trailer trailer;
};

bool isCallRecord(RecordType type);
const char *recordTypeName(RecordType type);

// The call sites (operand offsets) that one call record's chain links.
struct Chain
{
    size_t record = 0; // index into Image::fixups
    std::vector<uint32_t> sites;
};

} // namespace appimage
