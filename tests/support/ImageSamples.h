// SPDX-License-Identifier: GPL-3.0-or-later
// A small image with a record of every type, its bytes spelled out, and a
// hand-made Windows executable that carries a PICKLE resource.
#pragma once

#include "ImageWriter.h"

#include <QByteArray>

#include <cstring>

namespace samples {

using appimage::Bytes;
using appimage::Fixup;
using appimage::RecordType;

// Code offsets of the sample: call operands at 0x01 and 0x0b (RuntimeInit)
// and 0x10 (IIDFromString); fields at 0x05 (variable), 0x14 (code),
// 0x18 (string literal), 0x1c (string); a return at 0x20.
inline appimage::Image sampleImage()
{
    appimage::Image image;
    appimage::DataBuilder data;
    const uint32_t app = data.addCString("app");
    const uint32_t hi = data.addStringLiteral("Hi");
    const uint32_t variables = data.addVariables(4);
    image.data = data.take();

    image.code.assign(33, 0);
    image.code[0x09] = 0x90;
    image.code[0x20] = 0xc3;
    const uint32_t runtimeSites[] = { 0x01, 0x0b };
    const uint32_t systemSites[] = { 0x10 };
    const uint32_t runtimeFirst = appimage::linkCallSites(image.code, runtimeSites).value();
    const uint32_t systemFirst = appimage::linkCallSites(image.code, systemSites).value();
    appimage::setU32(image.code, 0x05, variables);
    appimage::setU32(image.code, 0x14, 0x20);
    appimage::setU32(image.code, 0x18, hi);
    appimage::setU32(image.code, 0x1c, app);
    image.entry = 0x09;
    image.fixups = {
        { RecordType::RuntimeCall, runtimeFirst, "RuntimeInit", {}, 1 },
        { RecordType::VariableField, 0x05, {}, {}, 1 },
        { RecordType::CodeField, 0x14, {}, {}, 1 },
        { RecordType::SystemCall, systemFirst, "IIDFromString", "ole32", 1 },
        { RecordType::StringLiteralField, 0x18, {}, {}, 1 },
        { RecordType::CStringField, 0x1c, {}, {}, 1 },
    };
    image.trailer.name = "Tirolla";
    return image;
}

// Where the parts of SampleBytes start.
inline constexpr size_t CodeSizeAt = 0;
inline constexpr size_t EntryAt = 37;
inline constexpr size_t DataSizeAt = 41;
inline constexpr size_t DataAt = 45;
inline constexpr size_t FixupLengthAt = 81;
inline constexpr size_t RuntimeRecordAt = 85;
inline constexpr size_t VariableRecordAt = 104;
inline constexpr size_t CodeRecordAt = 109;
inline constexpr size_t SystemRecordAt = 114;
inline constexpr size_t LiteralRecordAt = 141;
inline constexpr size_t StringRecordAt = 146;
inline constexpr size_t EndRecordAt = 151;
inline constexpr size_t TrailerAt = 152;
inline constexpr size_t SampleSize = 179;

inline const QByteArray SampleBytes
    = QByteArray::fromHex("21000000" // code size 33
                          "e80b000000"
                          "20000000"
                          "90"
                          "e800000000"
                          "e800000000" // calls, variable field
                          "20000000"
                          "04000000"
                          "00000000"
                          "c3" // code, literal and string fields; ret
                          "09000000" // entry offset
                          "24000000" // data size 36
                          "61707000" // "app"
                          "01000000"
                          "00000000"
                          "00000000"
                          "02000000"
                          "00010008"
                          "00000000"
                          "02"
                          "4869"
                          "00" // "Hi"
                          "00000000" // variables
                          "42000000" // fixup list length 66
                          "0101"
                          "01000000"
                          "0b"
                          "52756e74696d65496e6974"
                          "00" // RuntimeInit at 0x01
                          "02"
                          "05000000"
                          "03"
                          "14000000"
                          "04"
                          "10000000"
                          "0d"
                          "49494446726f6d537472696e67"
                          "00"
                          "05"
                          "6f6c653332"
                          "00"
                          "05"
                          "18000000"
                          "07"
                          "1c000000"
                          "00" // end record
                          "00000000"
                          "00000010"
                          "00000000"
                          "07000000"
                          "5469726f6c6c61"
                          "00010008"); // trailer

inline Bytes toBytes(const QByteArray &bytes)
{
    return Bytes(bytes.begin(), bytes.end());
}

inline QByteArray toQt(const Bytes &bytes)
{
    return QByteArray(reinterpret_cast<const char *>(bytes.data()), qsizetype(bytes.size()));
}

// Offsets in craftedPe().
inline constexpr size_t OptionalAt = 0x58;
inline constexpr size_t ResourceDirectoryAt = OptionalAt + 112; // RVA and size
inline constexpr size_t SectionAt = 0x138;
inline constexpr size_t TreeAt = 0x200; // the resource section's data
inline constexpr size_t PickleDataAt = TreeAt + 0x70;
inline constexpr size_t CraftedPeSize = 0x400;

inline void put16(Bytes &bytes, size_t at, uint16_t value)
{
    bytes[at] = uint8_t(value);
    bytes[at + 1] = uint8_t(value >> 8);
}

// A minimal PE32 file: headers and one section .rsrc whose tree leads from
// type "PICKLE" (0x00) to id 101 (0x18) to language 1033 (0x30) to the data
// entry (0x48); the type name at 0x58, the eight zero bytes at 0x70.
inline Bytes craftedPe()
{
    Bytes pe(CraftedPeSize, 0);
    pe[0] = 'M';
    pe[1] = 'Z';
    appimage::setU32(pe, 0x3c, 0x40);
    appimage::setU32(pe, 0x40, 0x4550); // "PE\0\0"
    put16(pe, 0x44, 0x14c); // i386
    put16(pe, 0x46, 1); // one section
    put16(pe, 0x54, 0xe0); // optional header size
    put16(pe, OptionalAt, 0x10b); // PE32
    appimage::setU32(pe, OptionalAt + 92, 16); // data directories
    appimage::setU32(pe, ResourceDirectoryAt, 0x1000);
    appimage::setU32(pe, ResourceDirectoryAt + 4, 0x78);
    std::memcpy(&pe[SectionAt], ".rsrc", 5);
    appimage::setU32(pe, SectionAt + 8, 0x78); // virtual size
    appimage::setU32(pe, SectionAt + 12, 0x1000); // RVA
    appimage::setU32(pe, SectionAt + 16, 0x200); // raw size
    appimage::setU32(pe, SectionAt + 20, TreeAt); // raw offset

    put16(pe, TreeAt + 12, 1); // one named entry
    appimage::setU32(pe, TreeAt + 16, 0x80000058);
    appimage::setU32(pe, TreeAt + 20, 0x80000018);
    put16(pe, TreeAt + 0x18 + 14, 1); // one id entry
    appimage::setU32(pe, TreeAt + 0x28, 101);
    appimage::setU32(pe, TreeAt + 0x2c, 0x80000030);
    put16(pe, TreeAt + 0x30 + 14, 1);
    appimage::setU32(pe, TreeAt + 0x40, 1033);
    appimage::setU32(pe, TreeAt + 0x44, 0x48);
    appimage::setU32(pe, TreeAt + 0x48, 0x1070); // data RVA
    appimage::setU32(pe, TreeAt + 0x4c, 8); // data size
    put16(pe, TreeAt + 0x58, 6);
    for (int i = 0; i < 6; ++i)
        put16(pe, TreeAt + 0x5a + 2 * i, uint16_t("PICKLE"[i]));
    return pe;
}

} // namespace samples
