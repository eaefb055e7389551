// SPDX-License-Identifier: GPL-3.0-or-later
#include "ImageLoader.h"
#include "ImageReader.h"
#include "ImageSamples.h"
#include "ImageWriter.h"

#include <QTest>

#include <functional>
#include <map>

using namespace appimage;
using namespace samples;

using ImageFault = std::function<void(Image &)>;
using ByteFault = std::function<void(Bytes &)>;
// Tests the application image format from three sides: writeImage turns an Image into bytes,
// readImage parses and checks bytes, and loadImage places an Image at two base addresses and
// patches its code. The tests start from one small sample, either as parts (sampleImage) or as
// bytes (SampleBytes), and the expected offsets and messages depend on its exact layout. The
// failure tables carry a function that damages the sample in one place. Registering the two
// function types as metatypes lets them be table columns.
Q_DECLARE_METATYPE(ImageFault)
Q_DECLARE_METATYPE(ByteFault)

namespace {
// With code at 0x400000, RuntimeInit lies above the call sites and IIDFromString below them, so
// displacements of both signs are tested.
constexpr uint32_t RuntimeInitAddress = 0x70001000;
constexpr uint32_t IidFromStringAddress = 0x00100200;

std::optional<uint32_t> resolve(const Fixup &call)
{
    if (call.type == RecordType::RuntimeCall && call.function == "RuntimeInit")
        return RuntimeInitAddress;
    if (call.library == "ole32" && call.function == "IIDFromString")
        return IidFromStringAddress;
    // No value means that the function is unknown, which the loader has to report as an error.
    return std::nullopt;
}

// Stops the whole test program if writing fails. The faulty images below go through here too, so
// writeImage has to accept them and leave the refusal to the reader and the loader.
Bytes written(const Image &image)
{
    auto bytes = writeImage(image);
    if (!bytes)
        qFatal("cannot write the image: %s", bytes.error().c_str());
    return bytes.value();
}

uint32_t u32At(const Bytes &bytes, size_t at)
{
    return getU32(bytes, at);
}

// One more field of `type` holding `value`, behind the code.
void addField(Image &image, RecordType type, uint32_t value)
{
    // Taken before the resize, so the field starts at the old end of the code. For the sample that
    // is offset 33, and the code grows to 37 bytes, which moves everything behind it in the file
    // by 4.
    const auto at = uint32_t(image.code.size());
    image.code.resize(at + 4);
    setU32(image.code, at, value);
    // Goes last in the list, so with the sample's six records in front the messages call it fixup
    // record 7.
    image.fixups.push_back({ type, at, {}, {}, 1 });
}

// The sample with a string literal of the given text in place of "Hi".
Image withLiteral(const QByteArray &text)
{
    Image image = sampleImage();
    DataBuilder data;
    // "app" goes in first so that it stays at data offset 0, the value the string field at 0x1c
    // already holds.
    data.addCString("app");
    setU32(image.code, 0x18, data.addStringLiteral(text.toStdString()));
    // The variables move with the length of the literal, so their field is set anew. They are
    // added last because the data from the lowest variable offset on must be zero.
    setU32(image.code, 0x05, data.addVariables(4));
    image.data = data.take();
    return image;
}
} // namespace

class AppImageTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void writerBytes();
    void roundTrip();
    void longStringLiteral();
    void literalText_data();
    void literalText();
    void loader_data();
    void loader();
    void loaderFailures_data();
    void loaderFailures();
    void faultyImage_data();
    void faultyImage();
    void faultyBytes_data();
    void faultyBytes();
    void everyCut();
    void linkCallSitesRefusesOverlap();
};

// Compares with fixed bytes. The round trip alone would not notice a change made to the writer and
// the reader alike.
void AppImageTest::writerBytes()
{
    const Bytes bytes = written(sampleImage());
    QCOMPARE(toQt(bytes), SampleBytes);
    // 4 + N + 4 + 4 + M + 4 + F + 1 + 27
    QCOMPARE(bytes.size(), size_t(4 + 33 + 4 + 4 + 36 + 4 + 66 + 1 + 27));
}

void AppImageTest::roundTrip()
{
    const Image original = sampleImage();
    // Passing the size makes the reader compare it with the real length as well; most other calls
    // leave it out.
    const auto read = readImage(written(original), SampleSize);
    QVERIFY2(read, read.error().c_str());
    const Image &image = read.value().image;
    QCOMPARE(image.code, original.code);
    QCOMPARE(image.entry, original.entry);
    QCOMPARE(image.data, original.data);
    // Counts the six records without the end record: 19 + 5 + 5 + 27 + 5 + 5 bytes.
    QCOMPARE(read.value().fixupBytes, 66u);
    QCOMPARE(image.fixups.size(), original.fixups.size());
    for (size_t i = 0; i < image.fixups.size(); ++i) {
        QCOMPARE(image.fixups[i].type, original.fixups[i].type);
        QCOMPARE(image.fixups[i].offset, original.fixups[i].offset);
        QCOMPARE(image.fixups[i].function, original.fixups[i].function);
        QCOMPARE(image.fixups[i].library, original.fixups[i].library);
    }
    QCOMPARE(image.trailer.name, std::string("Tirolla"));
    QCOMPARE(image.trailer.value2, 0x10000000u);
    QCOMPARE(image.trailer.encoding, EncodingUtf8);

    // The IIDFromString chain starts with a link of 0: exactly one site.
    const std::vector<Chain> &chains = read.value().chains;
    QCOMPARE(chains.size(), size_t(2));
    QCOMPARE(chains[0].record, size_t(0));
    // The record points at 0x01, the field there holds the link 0x0b, and the link at 0x0b is 0,
    // which ends the chain.
    QCOMPARE(chains[0].sites, (std::vector<uint32_t> { 0x01, 0x0b }));
    QCOMPARE(chains[1].record, size_t(3));
    QCOMPARE(chains[1].sites, (std::vector<uint32_t> { 0x10 }));
}

// A literal has its full length at +12, a one-byte length at +24 and its text from +25. The short
// length stops at 255, so for 300 characters just the full length tells where the terminator is.
void AppImageTest::longStringLiteral()
{
    const Image image = withLiteral(QByteArray(300, 'x'));
    const uint32_t at = 4;
    QCOMPARE(u32At(image.code, 0x18), at);
    QCOMPARE(u32At(image.data, at + 12), 300u); // full length
    QCOMPARE(image.data[at + 24], uint8_t(255)); // short length
    QCOMPARE(image.data[at + 25 + 300], uint8_t(0));
    const auto read = readImage(written(image));
    QVERIFY2(read, read.error().c_str());
}

void AppImageTest::literalText_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("message"); // empty: accepted
    QTest::newRow("empty") << QByteArray() << QString();
    QTest::newRow("two- to four-byte forms")
        << QByteArray("B\xc3\xa4r \xe2\x82\xac \xf0\x9f\x98\x80") << QString();
    // The explicit length 4 keeps the NUL inside the array. The literal is split because "\x01b"
    // would be read as one hex escape.
    QTest::newRow("NUL and controls inside") << QByteArray("a\0\x01"
                                                           "b",
        4) << QString();
    // The text starts at data offset 4 + 25 = 0x1d, so the byte after "B" is at 0x1e. For a bad
    // sequence the message names its first byte, not the one where decoding stopped.
    QTest::newRow("Windows-1252") << QByteArray("B\xe4r") << "byte 0xe4 at data offset 0x1e";
    QTest::newRow("lone continuation byte") << QByteArray("\x80") << "byte 0x80";
    QTest::newRow("overlong NUL") << QByteArray("\xc0\x80") << "byte 0xc0";
    // These three bytes would decode to U+07FF, which fits in two; UTF-8 allows just the shortest
    // form.
    QTest::newRow("overlong three bytes") << QByteArray("\xe0\x9f\xbf") << "byte 0xe0";
    QTest::newRow("surrogate") << QByteArray("\xed\xa0\x80") << "byte 0xed";
    // Would decode to U+110000, the first value past the Unicode range.
    QTest::newRow("past U+10FFFF") << QByteArray("\xf4\x90\x80\x80") << "byte 0xf4";
    QTest::newRow("cut at the end") << QByteArray("ok\xe2\x82") << "byte 0xe2 at data offset 0x1f";
}

// The text of a string literal is UTF-8, as its encoding word says.
void AppImageTest::literalText()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, message);
    const Image image = withLiteral(text);
    const auto read = readImage(written(image));
    // The loader gets the Image directly and not through the reader, so it has to make the same
    // check itself.
    const auto loaded = loadImage(image, 0x400000, 0x600000, resolve);
    if (message.isEmpty()) {
        QVERIFY2(read, read.error().c_str());
        QVERIFY2(loaded, loaded.error().c_str());
        return;
    }
    QVERIFY(!read);
    QVERIFY2(QString::fromStdString(read.error())
                 .contains(u"string literal at data offset 0x4 is not UTF-8: " + message),
        read.error().c_str());
    QVERIFY(!loaded);
}

void AppImageTest::loader_data()
{
    QTest::addColumn<uint32_t>("codeBase");
    QTest::addColumn<uint32_t>("dataBase");
    QTest::newRow("code low, data above") << 0x00400000u << 0x00600000u;
    // The code lies above RuntimeInit here, so the displacement wraps: 0x70001000 - 0x7ff00005 is
    // 0xf0100ffb in 32 bits, a negative jump.
    QTest::newRow("code high, data below") << 0x7ff00000u << 0x00010000u;
}

// Each field gets its block's base; each call site the displacement from the
// end of its call instruction to the resolved function.
void AppImageTest::loader()
{
    QFETCH(uint32_t, codeBase);
    QFETCH(uint32_t, dataBase);
    const Image image = sampleImage();
    const auto loaded = loadImage(image, codeBase, dataBase, resolve);
    QVERIFY2(loaded, loaded.error().c_str());
    const Bytes &code = loaded.value().code;

    QCOMPARE(loaded.value().entryAddress, codeBase + 0x09);
    // Fixups patch just the code; the data block has to come through unchanged.
    QCOMPARE(loaded.value().data, image.data);
    // The field held the data offset 0x20 and the base is added to it. At 0x14 the same offset
    // means code, so only the record type tells which base applies.
    QCOMPARE(u32At(code, 0x05), dataBase + 0x20);
    QCOMPARE(u32At(code, 0x14), codeBase + 0x20);
    QCOMPARE(u32At(code, 0x18), dataBase + 0x04);
    QCOMPARE(u32At(code, 0x1c), dataBase + 0x00);
    // The field at 0x01 is four bytes long, so the call ends at 0x05. With code at 0x400000 this
    // gives 0x70001000 - 0x400005 = 0x6fc00ffb.
    QCOMPARE(u32At(code, 0x01), RuntimeInitAddress - (codeBase + 0x05));
    QCOMPARE(u32At(code, 0x0b), RuntimeInitAddress - (codeBase + 0x0f));
    QCOMPARE(u32At(code, 0x10), IidFromStringAddress - (codeBase + 0x14));
    // Bytes that no fixup names stay as they were.
    QCOMPARE(code[0x00], uint8_t(0xe8));
    QCOMPARE(code[0x09], uint8_t(0x90));
    QCOMPARE(code[0x20], uint8_t(0xc3));
}

void AppImageTest::loaderFailures_data()
{
    QTest::addColumn<uint32_t>("codeBase");
    QTest::addColumn<uint32_t>("dataBase");
    QTest::addColumn<QString>("unknownFunction");
    QTest::addColumn<QString>("message");
    QTest::newRow("unresolved runtime function") << 0x400000u << 0x600000u << "RuntimeInit"
                                                 << "cannot resolve RuntimeInit in the runtime";
    // 0xffffffe0 + 33 is 0x100000001, one byte too far. A 32-bit sum would wrap to 1 and hide it.
    QTest::newRow("code past 4 GiB") << 0xffffffe0u << 0x600000u << QString()
                                     << "code block of 33 bytes does not fit at 0xffffffe0";
    QTest::newRow("data past 4 GiB")
        << 0x400000u << 0xfffffff0u << QString() << "data block of 36 bytes does not fit";
    // The code takes 0x400000 to 0x400020, so data at 0x400010 begins inside it.
    QTest::newRow("blocks overlap") << 0x400000u << 0x400010u << QString() << "overlap";
}

void AppImageTest::loaderFailures()
{
    QFETCH(uint32_t, codeBase);
    QFETCH(uint32_t, dataBase);
    QFETCH(QString, unknownFunction);
    QFETCH(QString, message);
    // An empty unknownFunction matches none of the sample's calls, so the rows about addresses
    // resolve everything and can fail only on the bases.
    const auto resolveAllBut = [&](const Fixup &call) -> std::optional<uint32_t> {
        if (QString::fromStdString(call.function) == unknownFunction)
            return std::nullopt;
        return resolve(call);
    };
    const auto loaded = loadImage(sampleImage(), codeBase, dataBase, resolveAllBut);
    QVERIFY(!loaded);
    QVERIFY2(QString::fromStdString(loaded.error()).contains(message), loaded.error().c_str());
}

// One fault per row, made in the parts before writing. The reader and the
// loader both refuse it with the same message.
void AppImageTest::faultyImage_data()
{
    QTest::addColumn<ImageFault>("fault");
    QTest::addColumn<QString>("message");
    // The record index counts from 0 while the messages count from 1: field(1, ...) changes fixup
    // record 2.
    const auto field = [](size_t record, uint32_t offset) {
        return ImageFault([=](Image &image) { image.fixups[record].offset = offset; });
    };
    const auto value = [](uint32_t at, uint32_t value) {
        return ImageFault([=](Image &image) { setU32(image.code, at, value); });
    };
    // The code has 33 bytes, so 32 is the last offset inside and 33 the first one outside.
    QTest::newRow("entry outside the code")
        << ImageFault([](Image &image) { image.entry = 33; })
        << "entry offset 0x21 lies outside the code block (33 bytes)";
    // The field starts inside the code, but its four bytes would reach offset 33; the whole field
    // has to fit, not just its start.
    QTest::newRow("field offset outside the code")
        << field(1, 30)
        << "fixup record 2 (variable field) at byte 0x68: field at code offset "
           "0x1e lies outside the code block (33 bytes)";
    QTest::newRow("variable offset outside the data")
        << value(0x05, 36) << "holds variable offset 0x24, outside the data block (36 bytes)";
    QTest::newRow("code offset outside the code")
        << value(0x14, 33) << "holds code offset 0x21, outside the code block (33 bytes)";
    QTest::newRow("literal offset outside the data")
        << value(0x18, 0x40) << "holds string literal offset 0x40, outside the data block";
    QTest::newRow("literal not aligned")
        << value(0x18, 0x05) << "string literal at data offset 0x5 is not 4-byte aligned";
    // 0x20 is aligned and inside the data, but just 4 bytes are left there, too few for the
    // literal's header.
    QTest::newRow("literal header past the end")
        << value(0x18, 0x20) << "string literal at data offset 0x20 runs past the end";
    // The text starts at 4 + 25 = 29, so 7 characters would end at 36 and leave no room for the
    // terminator in 36 bytes.
    QTest::newRow("literal length past the end")
        << ImageFault([](Image &image) { setU32(image.data, 4 + 12, 7); })
        << "has length 7, which runs past the end of the data block";
    QTest::newRow("literal short length wrong")
        << ImageFault([](Image &image) { image.data[4 + 24] = 3; })
        << "has short length 3 for length 2";
    QTest::newRow("literal without terminator")
        << ImageFault([](Image &image) { image.data[4 + 27] = '!'; }) << "is not NUL-terminated";
    QTest::newRow("string offset outside the data")
        << value(0x1c, 36) << "holds string offset 0x24, outside the data block";
    // The two new bytes also break the rule that the variable area is zero, so this row fixes
    // which message comes first.
    QTest::newRow("string without terminator") << ImageFault([](Image &image) {
        image.data.insert(image.data.end(), { 'a', 'b' });
        setU32(image.code, 0x1c, 36);
    }) << "string at data offset 0x24 has no NUL terminator";
    // The variable field covers 0x5 to 0x8, so a field moved to 0x6 shares three bytes with it.
    QTest::newRow("two fields on the same bytes")
        << field(2, 0x06) << "code bytes 0x6..0x9 are already patched by fixup record 2";
    QTest::newRow("chain leaves the code") << value(0x0b,
        0x1000) << "call chain of RuntimeInit reaches code offset 0x1000, outside the code block";
    // A call site needs the opcode byte in front of it, so it cannot be at 0. As a link, 0 ends
    // the chain.
    QTest::newRow("chain starts at offset 0")
        << field(0, 0) << "call chain of RuntimeInit reaches code offset 0x0";
    // The second site now links back to the first. Without a check for visited sites the walk
    // would not end.
    QTest::newRow("chain cycle") << value(0x0b, 0x01)
                                 << "call chain of RuntimeInit loops back to call site 0x1";
    QTest::newRow("chain loops onto itself")
        << value(0x10, 0x10) << "call chain of IIDFromString (ole32) loops back to call site 0x10";
    QTest::newRow("call site without call opcode")
        << ImageFault([](Image &image) { image.code[0x0a] = 0x90; })
        << "call site 0xb of RuntimeInit does not follow a call opcode (0xe8)";
    // The link at 0x0b is 0, so this chain is sound on its own; what is wrong is that RuntimeInit
    // already owns the site.
    QTest::newRow("call site shared by two chains")
        << field(3, 0x0b)
        << "call site 0xb of IIDFromString (ole32): code bytes 0xb..0xe are "
           "already patched by fixup record 1";
    QTest::newRow("empty function name")
        << ImageFault([](Image &image) { image.fixups[0].function.clear(); })
        << "function name is empty";
    QTest::newRow("empty library name")
        << ImageFault([](Image &image) { image.fixups[3].library.clear(); })
        << "library name is empty";
    QTest::newRow("unknown call kind")
        << ImageFault([](Image &image) { image.fixups[0].kind = 2; }) << "unknown call kind 2";

    const auto dataU32 = [](uint32_t at, uint32_t value) {
        return ImageFault([=](Image &image) { setU32(image.data, at, value); });
    };
    // The literal is at data offset 4, so the rows below write at 4 plus the position in its
    // header: count at +0, reserved words at +4, +8 and +20, encoding at +16.
    QTest::newRow("literal reference count")
        << dataU32(4, 2)
        << "fixup record 5 (string literal field) at byte 0x8d: string literal at data offset "
           "0x4 has reference count 2, not 1";
    QTest::newRow("literal reserved word at +4")
        << dataU32(4 + 4, 1) << "holds 0x1 in its reserved word at +4, not 0";
    QTest::newRow("literal reserved word at +8")
        << dataU32(4 + 8, 0x100) << "holds 0x100 in its reserved word at +8, not 0";
    QTest::newRow("literal reserved word at +20")
        << dataU32(4 + 20, 0x80000000) << "holds 0x80000000 in its reserved word at +20, not 0";
    QTest::newRow("literal encoding")
        << dataU32(4 + 16, 0x0600)
        << "string literal at data offset 0x4 has text encoding 0x600, not 0x8000100 (UTF-8)";
    QTest::newRow("literals overlap")
        << ImageFault([](Image &image) {
               // A literal hidden in the text of another, both sound on their own.
               Bytes inner(28, 0);
               // A complete literal with the text "x": count 1, length 1, encoding, short length
               // 1. Its bytes are valid UTF-8 too, so the outer text passes and just the overlap
               // is wrong.
               inner[0] = 1;
               inner[12] = 1;
               setU32(inner, 16, EncodingUtf8);
               inner[24] = 1;
               inner[25] = 'x';
               // The outer text starts at 4 + 25 = 29, and "abc" moves the inner literal to 32, a
               // multiple of 4. Otherwise the alignment check would refuse it first.
               image = withLiteral(
                   "abc" + QByteArray(reinterpret_cast<const char *>(inner.data()), 28));
               addField(image, RecordType::StringLiteralField, 4 + 25 + 3);
           })
        << "fixup record 7 (string literal field) at byte 0xb8: string literal at data offset "
           "0x20 overlaps the string literal at data offset 0x4";
    QTest::newRow("string not ASCII")
        << ImageFault([](Image &image) { image.data[1] = 0xe4; })
        << "fixup record 6 (string field) at byte 0x92: string at data offset 0x0 holds the "
           "non-ASCII byte 0xe4 at data offset 0x1";
    QTest::newRow("string not ASCII before a checked one")
        << ImageFault([](Image &image) {
               // Two fields share the end of one string: record 6 starts at "pp", record 7 one
               // byte earlier. Having checked the later part must not make the reader skip the
               // byte in front of it.
               image.data[0] = 0xc3;
               setU32(image.code, 0x1c, 1); // "pp", checked first
               addField(image, RecordType::CStringField, 0);
           })
        << "fixup record 7 (string field) at byte 0x9b: string at data offset 0x0 holds the "
           "non-ASCII byte 0xc3 at data offset 0x0";
    QTest::newRow("variable area not zero")
        << ImageFault([](Image &image) { image.data[0x22] = 7; })
        << "data offset 0x22 holds 0x7, but the variable area at data offset 0x20 (the lowest "
           "offset a variable field holds) must be zero";
    // Moving the variable offset down to 4 makes the area start at the literal. The message has to
    // name the literal, although its bytes are not zero either.
    QTest::newRow("literal in the variable area")
        << value(0x05, 0x04)
        << "fixup record 5 (string literal field) at byte 0x8d: string literal at data offset "
           "0x4 runs into the variable area at data offset 0x4";
    QTest::newRow("string ends on a variable")
        << ImageFault([](Image &image) {
               // "xy" gets no terminator of its own: the first zero byte behind it is the variable
               // at 0x22, which the program may change. The inserted bytes push the variables up
               // by 2, hence the new offset below.
               image.data.insert(image.data.begin() + 0x20, { 'x', 'y' });
               setU32(image.code, 0x05, 0x22);
               setU32(image.code, 0x1c, 0x20);
           })
        << "fixup record 6 (string field) at byte 0x94: string at data offset 0x20 runs into the "
           "variable area at data offset 0x22";
    // The zero byte there reads as an empty string, well formed but inside memory meant for
    // variables.
    QTest::newRow("empty string in the variable area")
        << value(0x1c, 0x21) << "string at data offset 0x21 runs into the variable area";
    QTest::newRow("trailer value 1") << ImageFault([](Image &image) { image.trailer.value1 = 1; })
                                     << "trailer value 1 is 0x1, not 0x0";
    QTest::newRow("trailer value 2") << ImageFault([](Image &image) { image.trailer.value2 = 0; })
                                     << "trailer value 2 is 0x0, not 0x10000000";
    QTest::newRow("trailer value 3")
        << ImageFault([](Image &image) { image.trailer.value3 = 0x10000000; })
        << "trailer value 3 is 0x10000000, not 0x0";
    QTest::newRow("name encoding")
        << ImageFault([](Image &image) { image.trailer.encoding = 0x0600; })
        << "the application name's encoding is 0x600, not 0x8000100 (UTF-8)";
    QTest::newRow("name not UTF-8")
        << ImageFault([](Image &image) { image.trailer.name = "Tir\xf6lla"; })
        << "the application name is not UTF-8: byte 0xf6 at 3";
}

void AppImageTest::faultyImage()
{
    QFETCH(ImageFault, fault);
    QFETCH(QString, message);
    Image image = sampleImage();
    fault(image);
    // The reader gets the written bytes and the loader below the same Image, so neither can lean
    // on the other's checks.
    const auto read = readImage(written(image));
    QVERIFY(!read);
    QVERIFY2(QString::fromStdString(read.error()).contains(message), read.error().c_str());

    const auto loaded = loadImage(image, 0x400000, 0x600000, resolve);
    QVERIFY(!loaded);
    // Cuts off the part before the first ": ", where the reader gives the record and its byte in
    // the file. Without ": " the search gives -1, so mid(1) drops just the first character and the
    // rest is still compared.
    const QString tail = message.mid(message.indexOf(u": ") + 2);
    QVERIFY2(QString::fromStdString(loaded.error()).contains(tail), loaded.error().c_str());
}

// Faults that only the bytes can show: lengths, record types, terminators.
void AppImageTest::faultyBytes_data()
{
    QTest::addColumn<ByteFault>("fault");
    QTest::addColumn<QString>("message");
    const auto u8At = [](size_t at, uint8_t value) {
        return ByteFault([=](Bytes &bytes) { bytes[at] = value; });
    };
    // Hides the function of the same name above: this one builds a fault that writes a value, it
    // does not read one.
    const auto u32At = [](size_t at, uint32_t value) {
        return ByteFault([=](Bytes &bytes) { setU32(bytes, at, value); });
    };
    // 179 bytes less the size field leave 175. Adding this size to the position in 32 bits would
    // wrap to 3 and seem to fit.
    QTest::newRow("code size past the end") << u32At(CodeSizeAt,
        0xffffffff) << "cut short in the code block at byte 0x4: needs 4294967295 bytes, 175 left";
    QTest::newRow("data size past the end")
        << u32At(DataSizeAt, 200) << "cut short in the data block at byte 0x2d: needs 200 bytes";
    QTest::newRow("fixup list past the end")
        << u32At(FixupLengthAt, 1000) << "cut short in the fixup list at byte 0x55";
    // The list starts at 0x55 and now ends at 0x95, in the middle of the last record's offset at
    // 0x93 to 0x96.
    QTest::newRow("fixup list too short for its records")
        << u32At(FixupLengthAt, 64)
        << "fixup record 6 at byte 0x92: field offset at byte 0x93 runs past the end of the "
           "fixup list (64 bytes)";
    // One byte more takes in the end record at 0x97, which then comes up while the list is not yet
    // used up.
    QTest::newRow("fixup list longer than its records")
        << u32At(FixupLengthAt, 67) << "fixup record 7 at byte 0x97: end record comes before";
    QTest::newRow("unknown record type")
        << u8At(CodeRecordAt, 6) << "fixup record 3 at byte 0x6d: unknown record type 6";
    QTest::newRow("record type past 7") << u8At(CodeRecordAt, 0xff) << "unknown record type 255";
    QTest::newRow("end record not zero")
        << u8At(EndRecordAt, 1) << "end record at byte 0x97 is 0x1, not 0";
    QTest::newRow("name length past the list")
        << u8At(RuntimeRecordAt + 6, 200) << "function name at byte 0x5c runs past the end";
    // The reader expects the NUL after ten characters and finds the last letter of "RuntimeInit",
    // 0x74.
    QTest::newRow("name length one short") << u8At(RuntimeRecordAt + 6,
        10) << "function name of length 10 is not followed by a NUL byte (found 0x74";
    // The byte before the literal's record is the last one of the library call record, the
    // terminator of "ole32".
    QTest::newRow("library name terminator")
        << u8At(LiteralRecordAt - 1, 'x') << "library name of length 5 is not followed by a NUL";
    QTest::newRow("name with a NUL inside")
        << u8At(RuntimeRecordAt + 9, 0) << "function name contains a NUL byte";
    // The name has 7 bytes and its encoding 4, so 11 are left; a length of 12 fails even if it
    // takes the encoding along.
    QTest::newRow("application name past the end") << u32At(TrailerAt + 12,
        12) << "cut short in the application name at byte 0xa8: needs 12 bytes, 11 left";
    QTest::newRow("bytes after the trailer") << ByteFault([](Bytes &bytes) { bytes.push_back(0); })
                                             << "1 byte after the trailer at byte 0xb3";
}

void AppImageTest::faultyBytes()
{
    QFETCH(ByteFault, fault);
    QFETCH(QString, message);
    Bytes bytes = toBytes(SampleBytes);
    fault(bytes);
    const auto read = readImage(bytes);
    QVERIFY(!read);
    QVERIFY2(QString::fromStdString(read.error()).contains(message), read.error().c_str());
}

// Every cut, at field boundaries and inside them, is refused, and the length
// that PICKLE gives must match.
void AppImageTest::everyCut()
{
    const Bytes bytes = toBytes(SampleBytes);
    // Runs from the empty input to one byte short of the whole, so the complete image is not among
    // the cuts.
    for (size_t length = 0; length < bytes.size(); ++length) {
        const auto read = readImage(ByteView(bytes).first(length));
        QVERIFY2(!read, qPrintable(QStringLiteral("a cut at %1 was accepted").arg(length)));
        QVERIFY(!read.error().empty());
    }
    // The key is the number of bytes kept. A cut on a boundary leaves 0 bytes for the next part;
    // the last row cuts inside a field, with 3 of 4 bytes left.
    const std::map<size_t, std::string> boundaries {
        { 0, "cut short in the code size at byte 0x0: needs 4 bytes, 0 left" },
        { DataAt, "cut short in the data block at byte 0x2d: needs 36 bytes, 0 left" },
        { EndRecordAt, "cut short in the end record at byte 0x97: needs 1 byte, 0 left" },
        { TrailerAt + 8, "cut short in the trailer at byte 0xa0: needs 4 bytes, 0 left" },
        { SampleSize - 1, "cut short in the name encoding at byte 0xaf: needs 4 bytes, 3 left" },
    };
    for (const auto &[length, message] : boundaries)
        QCOMPARE(QString::fromStdString(readImage(ByteView(bytes).first(length)).error()),
            QString::fromStdString(message));

    // The bytes are complete here and just the expected size is one too high, so this error is
    // about the length and not about a cut.
    const auto mismatch = readImage(bytes, SampleSize + 1);
    QCOMPARE(mismatch.error(), std::string("the image is 179 bytes long, but PICKLE gives 180"));
}

void AppImageTest::linkCallSitesRefusesOverlap()
{
    Bytes code(16, 0);
    // Each site is four bytes long: the first covers 1 to 4 and the second 4 to 7, so they share
    // byte 4.
    const uint32_t overlapping[] = { 1, 4 };
    QCOMPARE(
        linkCallSites(code, overlapping).error(), std::string("call sites 0x1 and 0x4 overlap"));
    // 13 + 4 is 17, one more than the 16 bytes of code; 12 would be the last offset that fits.
    const uint32_t outside[] = { 13 };
    QVERIFY(!linkCallSites(code, outside));
    // Neither refused call may have written anything, so the sites have to be checked before the
    // first one is patched.
    QCOMPARE(code, Bytes(16, 0));
}

QTEST_GUILESS_MAIN(AppImageTest)
#include "tst_appimage.moc"
