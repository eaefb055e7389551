// SPDX-License-Identifier: GPL-3.0-or-later
// tirolla-image: describes, checks, writes and appends application images.
#include "../ImageReader.h"
#include "../ImageWriter.h"
#include "../PeFile.h"
#include "Description.h"

#include <QCoreApplication>
#include <QFile>
#include <QSaveFile>
#include <QStringList>
#include <QTextStream>

#include <map>

using namespace appimage;

namespace {
// The process exit status as the usage text promises it; scripts can rely on these numbers, so
// keep the two in step.
enum ExitCode { Success = 0, Failure = 1, UsageError = 2 };

// One buffered stream shared by the printing functions, created on first use. main flushes it
// before returning.
QTextStream &out()
{
    static QTextStream stream(stdout);
    return stream;
}

// Returns the exit code so that a command can report and leave in one statement. The message goes
// to stderr, which keeps stdout for results.
int failure(const QString &file, const std::string &message)
{
    QTextStream(stderr) << "tirolla-image: " << file << ": " << QString::fromStdString(message)
                        << Qt::endl;
    return Failure;
}

int usage()
{
    QTextStream(stderr)
        << "Usage: tirolla-image <command> <files>\n"
           "  info FILE                       describe the image in FILE, or the image\n"
           "                                  appended to the launcher FILE\n"
           "  check FILE                      exit status 0 only when FILE holds a valid image\n"
           "  write DESCRIPTION.json IMAGE    write an image from a JSON description\n"
           "  append LAUNCHER IMAGE [OUTPUT]  append IMAGE to LAUNCHER and point its PICKLE\n"
           "                                  resource at it; without OUTPUT the launcher\n"
           "                                  itself is changed\n"
           "Exit status: 0 on success, 1 when a file is missing or not valid, 2 on wrong usage.\n";
    return UsageError;
}

// Copies nothing: the view points into `bytes`, which must stay alive and unchanged while the view
// is used.
ByteView view(const QByteArray &bytes)
{
    return { reinterpret_cast<const uint8_t *>(bytes.constData()), size_t(bytes.size()) };
}

Result<QByteArray> readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Result<QByteArray>::failure("cannot open: " + file.errorString().toStdString());
    QByteArray bytes = file.readAll();
    // readAll can't report an error itself; it may return what it got so far. The file's error
    // state tells a failed read from a short or empty file.
    if (file.error() != QFileDevice::NoError)
        return Result<QByteArray>::failure("cannot read: " + file.errorString().toStdString());
    return bytes;
}

// Returns an empty string on success, otherwise the message.
std::string writeFile(const QString &path, ByteView bytes)
{
    // QSaveFile collects the bytes in a temporary file and puts it in place of the target at
    // commit. If a step fails, an existing file keeps its old content, which matters when append
    // rewrites the launcher itself.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)
        || file.write(reinterpret_cast<const char *>(bytes.data()), qint64(bytes.size()))
            != qint64(bytes.size())
        || !file.commit())
        return "cannot write: " + file.errorString().toStdString();
    return {};
}

// The image in a file: the whole file, or what PICKLE locates in a launcher.
struct Located
{
    Result<CheckedImage> image;
    // Set as soon as PICKLE was found, even when the image it locates turns out to be invalid;
    // empty when the whole file was taken as the image.
    std::optional<Pickle> pickle;
};

Located locate(const QByteArray &file)
{
    // Anything that doesn't look like a Windows executable is read as a bare image.
    if (!looksLikePe(view(file)))
        return { readImage(view(file)), std::nullopt };
    const auto pickle = findPickle(view(file));
    if (!pickle) {
        // An image whose code size happens to begin with "MZ" is still an image.
        if (auto image = readImage(view(file)))
            return { std::move(image), std::nullopt };
        // When both attempts fail, the message from findPickle is reported and not the one from
        // readImage.
        return { Result<CheckedImage>::failure(pickle.error()), std::nullopt };
    }
    const auto bytes = pickledImage(view(file), pickle.value());
    if (!bytes)
        return { Result<CheckedImage>::failure(bytes.error()), pickle.value() };
    // The bytes run to the end of the file, so the length recorded in PICKLE is handed over
    // separately for readImage to use.
    return { readImage(bytes.value(), pickle.value().imageLength), pickle.value() };
}

QString hexText(uint64_t value)
{
    return QString::fromStdString(hex(value));
}

void printChains(const CheckedImage &checked)
{
    // Summed in a pass of its own because the total is printed ahead of the chains.
    size_t sites = 0;
    for (const Chain &chain : checked.chains)
        sites += chain.sites.size();
    out() << "Call chains: " << checked.chains.size() << " with " << sites << " call sites\n";
    for (const Chain &chain : checked.chains) {
        // chain.record is an index into the fixup list of the same checked image, so chains and
        // fixups must not be taken from different images.
        const Fixup &call = checked.image.fixups[chain.record];
        out() << "  " << QString::fromStdString(call.function);
        if (call.type == RecordType::SystemCall)
            out() << " (" << QString::fromStdString(call.library) << ")";
        out() << ":";
        for (uint32_t site : chain.sites)
            out() << " " << hexText(site);
        out() << "\n";
    }
}

// Needs a located image that is ok: value() doesn't check, and info() returns early on failure.
void printInfo(const QString &path, const Located &located)
{
    const CheckedImage &checked = located.image.value();
    const Image &image = checked.image;
    out() << "File: " << path << "\n";
    if (located.pickle)
        out() << "PICKLE: offset " << hexText(located.pickle->imageOffset) << ", length "
              << located.pickle->imageLength << "\n";
    out() << "Code size: " << image.code.size() << "\nEntry offset: " << hexText(image.entry)
          << "\nData size: " << image.data.size() << "\nFixup list: " << checked.fixupBytes
          << " bytes, " << image.fixups.size() << " records\n";
    // The map sorts by type number and holds just the types that occur: records of types 1, 4, 7
    // and 3 are listed as 1, 3, 4, 7, with a count of 1 each.
    std::map<int, size_t> counts;
    for (const Fixup &fixup : image.fixups)
        ++counts[int(fixup.type)];
    for (const auto &[type, count] : counts)
        out() << "  type " << type << " (" << recordTypeName(RecordType(type)) << "): " << count
              << "\n";
    printChains(checked);
    const Trailer &trailer = image.trailer;
    out() << "Trailer: " << hexText(trailer.value1) << " " << hexText(trailer.value2) << " "
          << hexText(trailer.value3) << "\nName: \"" << QString::fromStdString(trailer.name)
          << "\" (" << trailer.name.size() << " bytes, encoding " << hexText(trailer.encoding)
          << ")\n";
}

// Serves both commands: the file is located and validated the same way, and `describe` merely
// chooses between the full listing and a single line.
int info(const QString &path, bool describe)
{
    const auto file = readFile(path);
    if (!file)
        return failure(path, file.error());
    const Located located = locate(file.value());
    if (!located.image)
        return failure(path, located.image.error());
    if (describe)
        printInfo(path, located);
    else
        out() << path << ": valid application image\n";
    return Success;
}

// Faults are reported against the description until the bytes are ready; just a failed write names
// the image file.
int write(const QString &descriptionPath, const QString &imagePath)
{
    const auto json = readFile(descriptionPath);
    if (!json)
        return failure(descriptionPath, json.error());
    const auto image = imageFromDescription(json.value());
    if (!image)
        return failure(descriptionPath, image.error());
    const auto bytes = writeImage(image.value());
    if (!bytes)
        return failure(descriptionPath, bytes.error());
    // Never leave an image behind that a reader would refuse.
    if (const auto checked = readImage(bytes.value()); !checked)
        return failure(descriptionPath, "describes an invalid image: " + checked.error());
    if (const std::string error = writeFile(imagePath, bytes.value()); !error.empty())
        return failure(imagePath, error);
    return Success;
}

int append(const QString &launcherPath, const QString &imagePath, const QString &outputPath)
{
    const auto launcher = readFile(launcherPath);
    if (!launcher)
        return failure(launcherPath, launcher.error());
    const auto image = readFile(imagePath);
    if (!image)
        return failure(imagePath, image.error());
    // appendImage requires a valid image, so this check must come before it. A refused image
    // leaves the output untouched.
    if (const auto checked = readImage(view(image.value())); !checked)
        return failure(imagePath, checked.error());
    const auto appended = appendImage(view(launcher.value()), view(image.value()));
    if (!appended)
        return failure(launcherPath, appended.error());
    // outputPath may be the launcher itself. That works because readFile has loaded it whole and
    // closed it by now.
    if (const std::string error = writeFile(outputPath, appended.value().file); !error.empty())
        return failure(outputPath, error);
    out() << outputPath << ": image " << (appended.value().replaced ? "replaced" : "appended")
          << " at offset " << hexText(appended.value().offset) << ", length "
          << appended.value().length << "\n";
    return Success;
}

int run(const QStringList &args)
{
    // value(0) gives an empty string when there are no arguments, which matches no command and
    // ends in usage().
    const QString command = args.value(0);
    if ((command == u"info" || command == u"check") && args.size() == 2)
        return info(args.at(1), command == u"info");
    if (command == u"write" && args.size() == 3)
        return write(args.at(1), args.at(2));
    // The counts include the command word. With three arguments the fourth is absent, so the
    // output path falls back to the launcher, args.at(1).
    if (command == u"append" && (args.size() == 3 || args.size() == 4))
        return append(args.at(1), args.at(2), args.value(3, args.at(1)));
    return usage();
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    // mid(1) drops the program name, so the command is at index 0.
    const int code = run(application.arguments().mid(1));
    out().flush();
    return code;
}
