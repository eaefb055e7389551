// SPDX-License-Identifier: GPL-3.0-or-later
// libFuzzer target: the image reader, the loader behind it, and the walk to
// PICKLE in a Windows executable, on untrusted bytes.
#include "ImageLoader.h"
#include "ImageReader.h"
#include "ImageWriter.h"
#include "PeFile.h"

#include <algorithm>

using namespace appimage;

namespace {
// A fault in our own invariants, not in the input: stop like a crash.
void require(bool condition)
{
    if (!condition)
        __builtin_trap();
}

const Bytes &smallImage()
{
    static const Bytes bytes = [] {
        Image image;
        image.code = { 0xc3 };
        image.trailer.name = "Tirolla";
        return writeImage(image).value();
    }();
    return bytes;
}

void fuzzImage(ByteView bytes)
{
    const auto read = readImage(bytes);
    if (!read)
        return;
    // What the reader accepts, the writer gives back byte for byte, and the
    // loader places without complaint.
    const auto written = writeImage(read.value().image);
    require(written
        && std::equal(bytes.begin(), bytes.end(), written.value().begin(), written.value().end()));
    const auto loaded = loadImage(read.value().image, 0x00400000, 0x80000000,
        [](const Fixup &) { return uint32_t(0x70000000); });
    require(loaded.ok());
}

void fuzzLauncher(ByteView bytes)
{
    const auto pickle = findPickle(bytes);
    if (!pickle)
        return;
    if (const auto image = pickledImage(bytes, pickle.value()))
        fuzzImage(image.value());
    const auto appended = appendImage(bytes, smallImage());
    if (!appended)
        return;
    const auto again = findPickle(appended.value().file);
    require(again && again.value().imageOffset == appended.value().offset
        && again.value().imageLength == smallImage().size());
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const ByteView bytes(data, size);
    fuzzImage(bytes);
    fuzzLauncher(bytes);
    return 0;
}
