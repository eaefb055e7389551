// SPDX-License-Identifier: GPL-3.0-or-later
// Checking an application image (what tirolla-image check and the append
// step do) at growing sizes: the time per field must stay the same.
//   build/bench/image/bench_image
#include "ImageReader.h"
#include "ImageWriter.h"

#include <QTest>

using namespace appimage;

Q_DECLARE_METATYPE(Bytes)

namespace {

// `count` string fields, field i pointing at byte i of one ASCII string of
// `count` bytes: each field's string runs to the same far terminator.
Bytes stringFields(uint32_t count)
{
    Image image;
    DataBuilder data;
    data.addCString(std::string(count, 'a'));
    image.data = data.take();
    image.code.assign(size_t(count) * 4 + 1, 0);
    image.code.back() = 0xc3;
    image.entry = count * 4;
    for (uint32_t i = 0; i < count; ++i) {
        setU32(image.code, i * 4, i);
        image.fixups.push_back({ RecordType::CStringField, i * 4, {}, {}, 1 });
    }
    image.trailer.name = "Tirolla";
    return writeImage(image).value();
}

// Proportions of a real build: 2 MB of code, about 150 KB of data, 27,477
// records, 47,734 call sites in 2,022 chains; names, signatures and texts in
// the data, and the variables behind them.
Bytes productSized()
{
    constexpr uint32_t Chains = 2022;
    constexpr uint32_t Sites = 47734;
    constexpr uint32_t Strings = 9000;
    constexpr uint32_t Literals = 3000;
    constexpr uint32_t Variables = 6000;
    constexpr uint32_t CodeFields = 7455;
    Image image;
    image.code.assign(2098356, 0x90);
    DataBuilder data;
    std::vector<uint32_t> strings;
    std::vector<uint32_t> literals;
    for (uint32_t i = 0; i < Strings / 3; ++i)
        strings.push_back(data.addCString("Method" + std::to_string(i) + "%%o<BinaryStream>b"));
    for (uint32_t i = 0; i < Literals / 3; ++i)
        literals.push_back(data.addStringLiteral("Text " + std::to_string(i) + " with Ümlauts"));
    const uint32_t variables = data.addVariables(Variables * 4);
    image.data = data.take();

    uint32_t at = 1;
    for (uint32_t chain = 0; chain < Chains; ++chain) {
        std::vector<uint32_t> sites;
        for (uint32_t i = chain; i < Sites; i += Chains, at += 5)
            sites.push_back(at);
        const uint32_t first = linkCallSites(image.code, sites).value();
        image.fixups.push_back(
            { RecordType::RuntimeCall, first, "Runtime" + std::to_string(chain), {}, 1 });
    }
    const auto field = [&](RecordType type, uint32_t value) {
        setU32(image.code, at, value);
        image.fixups.push_back({ type, at, {}, {}, 1 });
        at += 4;
    };
    for (uint32_t i = 0; i < Strings; ++i)
        field(RecordType::CStringField, strings[i % strings.size()]);
    for (uint32_t i = 0; i < Literals; ++i)
        field(RecordType::StringLiteralField, literals[i % literals.size()]);
    for (uint32_t i = 0; i < Variables; ++i)
        field(RecordType::VariableField, variables + i * 4);
    for (uint32_t i = 0; i < CodeFields; ++i)
        field(RecordType::CodeField, i * 16);
    image.trailer.name = "Tirolla";
    return writeImage(image).value();
}

} // namespace

class ImageBench : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void imageCheck_data();
    void imageCheck();
};

void ImageBench::imageCheck_data()
{
    QTest::addColumn<Bytes>("bytes");
    for (uint32_t count : { 20000u, 80000u, 320000u, 1280000u })
        QTest::addRow("%u string fields over one %u KB string", count, count / 1000)
            << stringFields(count);
    QTest::newRow("product-sized image, 27,477 records") << productSized();
}

void ImageBench::imageCheck()
{
    QFETCH(Bytes, bytes);
    QBENCHMARK
    {
        const auto checked = readImage(bytes);
        QVERIFY2(checked, checked.error().c_str());
    }
}

QTEST_GUILESS_MAIN(ImageBench)
#include "bench_image.moc"
