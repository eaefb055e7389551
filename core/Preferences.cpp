// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/Preferences.h"
#include "core/Resourcen.h"
#include "core/Seams.h"
#include "core/Shared.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QSaveFile>
#include <QStringDecoder>
#include <QtEndian>

#include <bit>
#include <cmath>
#include <utility>

// Turns the shared game settings into a flat run of bytes and back. Nothing in that run is tagged:
// apart from the length byte before a name, a value is known only by its place, so readState() and
// writeState() must walk the same values in the same order. load() tries the folders in turn and
// leaves the outcome in PrefImAppOrdner, from which save() picks its target. The raw name bytes in
// SetNameGelesen go from reading to writing beside the decoded names.
Q_LOGGING_CATEGORY(lcPrefs, "tirolla.prefs", QtWarningMsg)

namespace Prefs {

float readFloat(QIODevice &stream)
{
    uchar bytes[4] = {};
    // A value cut off after one to three bytes counts as missing, not as a number padded with
    // zeros.
    if (stream.read(reinterpret_cast<char *>(bytes), 4) != 4)
        return 0.0f;
    // The bytes 00 00 80 3F become 0x3F800000, which is 1.0.
    return std::bit_cast<float>(qFromLittleEndian<quint32>(bytes));
}

bool readBool(QIODevice &stream)
{
    // Any positive number is true, not just 1.0; NaN fails the comparison and reads as false.
    return readFloat(stream) > 0.0f;
}

qint32 readInt(QIODevice &stream)
{
    const float value = readFloat(stream);
    // 2^31 is exact in single precision; anything at or beyond it does not fit.
    if (!std::isfinite(value) || value < -2147483648.0f || value >= 2147483648.0f)
        return 0;
    // Drops the fraction, so 2.9 gives 2 and -2.9 gives -2. The range check has to come first,
    // since converting a float that does not fit is undefined behaviour.
    return static_cast<qint32>(value);
}

QByteArray readName(QIODevice &stream)
{
    char length = 0;
    if (!stream.getChar(&length))
        return QByteArray();
    // Plain char may be signed: without the cast a length byte of 0xC8 would mean -56 instead of
    // 200. A stream that ends inside the name gives the bytes it still has.
    return stream.read(static_cast<uchar>(length));
}

void writeFloat(QIODevice &stream, float value)
{
    uchar bytes[4];
    qToLittleEndian(std::bit_cast<quint32>(value), bytes);
    stream.write(reinterpret_cast<const char *>(bytes), 4);
}

QByteArray nameBytes(const QString &name)
{
    QByteArray bytes = name.toUtf8();
    if (bytes.size() > MaxNameBytes) {
        // Looks at the first byte that would be dropped. With 254 ASCII letters and a two-byte
        // character, byte 255 is a continuation byte, so the cut moves back to 254 and the
        // character goes as a whole.
        qsizetype cut = MaxNameBytes;
        // Step back over continuation bytes to the start of the cut character.
        while (cut > 0 && (static_cast<uchar>(bytes.at(cut)) & 0xC0) == 0x80)
            --cut;
        bytes.truncate(cut);
    }
    return bytes;
}

void writeName(QIODevice &stream, const QByteArray &bytes)
{
    // The length byte must match the bytes that follow: 256 would be stored as 0, and the reader
    // would take the name for the flags after it.
    const QByteArray stored = bytes.left(MaxNameBytes);
    stream.putChar(static_cast<char>(stored.size()));
    stream.write(stored);
}

QString nameText(const QByteArray &bytes)
{
    // Stateless, so a character left incomplete at the end is an error at once rather than held
    // for a further call.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    // Windows-1252 differs from Latin-1 only in 0x80 to 0x9F. Spelled out
    // rather than asked of the system, which need not know the code page;
    // its five unassigned bytes read as the control characters of Latin-1.
    static constexpr char16_t Windows1252[32] = { 0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026,
        0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090,
        0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A,
        0x0153, 0x009D, 0x017E, 0x0178 };
    // Latin-1 gives each byte the code point of the same number, which leaves only 0x80 to 0x9F to
    // replace: 0x84 takes entry 4, 0x201E, while 0xE4 stays as it is.
    text = QString::fromLatin1(bytes);
    for (QChar &character : text) {
        if (character.unicode() >= 0x80 && character.unicode() < 0xA0)
            character = QChar(Windows1252[character.unicode() - 0x80]);
    }
    return text;
}

QByteArray bytesToStore(const QString &name, const QByteArray &read)
{
    // A lone byte E4 reads as "ä" and stays one byte while the name is "ä"; renamed to "är", it is
    // stored as C3 A4 72.
    return nameText(read) == name ? read : nameBytes(name);
}

namespace {
// A default name whose text failed to load was once stored as its id;
// such a name reads as the default it stands for.
QString withoutFailedDefault(const QString &name)
{
    using Getter = QString (*)(const QString &);
    static const std::pair<QLatin1String, Getter> defaults[] = {
        { QLatin1String("Resourcen.Figuren"), &Resourcen::Figuren },
        { QLatin1String("Resourcen.Tierbilder"), &Resourcen::Tierbilder },
        { QLatin1String("Resourcen.LeeresSet"), &Resourcen::LeeresSet },
    };
    for (const auto &[id, text] : defaults) {
        if (name == id)
            return text(QString());
    }
    return name;
}

QString prefsPath(const QString &folder)
{
    return QDir(folder).filePath(QLatin1String(FileName));
}

bool readFrom(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // Only a failed open makes the caller look elsewhere. A short or empty file counts as read,
    // its absent values being zero rather than the defaults.
    readState(file);
    return true;
}
} // namespace

void load()
{
    const Folders &folders = Seams::folders();
    if (readFrom(prefsPath(folders.appFolder()))) {
        PrefImAppOrdner = true;
        return;
    }
    // Also holds when neither file opens, so the first save goes to the preferences folder.
    PrefImAppOrdner = false;
    if (!readFrom(prefsPath(folders.preferencesFolder())))
        setDefaults();
}

void readState(QIODevice &stream)
{
    PrefTonAusgabe = readBool(stream);
    PrefAutoPlay = readBool(stream);
    PrefVollbild = readBool(stream);
    PrefVollbild = false; // always start in a window
    PrefZeigeEnde = readBool(stream);
    AktSpielart = readInt(stream);
    AktSpielset = readInt(stream);
    for (int n = 1; n <= SetCount; ++n) {
        SetNameBytesRead[n] = readName(stream);
        SetName[n] = withoutFailedDefault(nameText(SetNameBytesRead[n]));
        SetFuerRandomPlay[n] = readBool(stream);
        SetFuerLetter[n] = readBool(stream);
        SetFuerMemory[n] = readBool(stream);
        SetFuerKeyPress[n] = readBool(stream);
    }
    for (int n = 1; n <= SetCount; ++n)
        SetFuerGuessNumber[n] = readBool(stream);
}

// SetNameGelesen needs no clearing here, as bytesToStore() uses those bytes only where they still
// read as the name.
void setDefaults()
{
    PrefAutoPlay = true;
    PrefTonAusgabe = true;
    AktSpielart = SpielartRandom;
    AktSpielset = 1;
    PrefVollbild = false;

    SetName[1] = Resourcen::Figuren();
    SetFuerRandomPlay[1] = true;
    SetFuerLetter[1] = false;
    SetFuerMemory[1] = true;
    SetFuerKeyPress[1] = false;
    SetFuerGuessNumber[1] = true;

    SetName[2] = Resourcen::Tierbilder();
    SetFuerRandomPlay[2] = SetFuerLetter[2] = SetFuerMemory[2] = SetFuerKeyPress[2] = true;
    SetFuerGuessNumber[2] = true;

    for (int n = 3; n <= SetCount; ++n) {
        SetName[n] = Resourcen::LeeresSet();
        SetFuerRandomPlay[n] = SetFuerLetter[n] = SetFuerMemory[n] = SetFuerKeyPress[n] = false;
        SetFuerGuessNumber[n] = false;
    }
}

void writeBool(QIODevice &stream, bool value)
{
    writeFloat(stream, value ? 1.0f : 0.0f);
}

void writeState(QIODevice &stream)
{
    writeBool(stream, PrefTonAusgabe);
    writeBool(stream, PrefAutoPlay);
    writeBool(stream, PrefVollbild);
    writeBool(stream, PrefZeigeEnde);
    writeFloat(stream, static_cast<float>(AktSpielart));
    writeFloat(stream, static_cast<float>(AktSpielset));
    for (int n = 1; n <= SetCount; ++n) {
        writeName(stream, bytesToStore(SetName[n], SetNameBytesRead[n]));
        writeBool(stream, SetFuerRandomPlay[n]);
        writeBool(stream, SetFuerLetter[n]);
        writeBool(stream, SetFuerMemory[n]);
        writeBool(stream, SetFuerKeyPress[n]);
    }
    for (int n = 1; n <= SetCount; ++n)
        writeBool(stream, SetFuerGuessNumber[n]);
}

void save()
{
    const Folders &folders = Seams::folders();
    const QString folder = PrefImAppOrdner ? folders.appFolder() : folders.preferencesFolder();
    if (!QDir().mkpath(folder)) {
        qCWarning(lcPrefs) << "cannot create the preferences folder" << folder;
        return;
    }
    // Built in memory first, so that a single write and one comparison of sizes show whether
    // everything went out.
    QBuffer content;
    content.open(QIODevice::WriteOnly);
    writeState(content);

    // Written aside and renamed over the old file, so a failed write keeps it
    // whole. Unbuffered, so that a short write (a full disk) shows at once:
    // a buffered QSaveFile can commit a cut file.
    QSaveFile file(prefsPath(folder));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)
        || file.write(content.data()) != content.size()) {
        qCWarning(lcPrefs) << "cannot write" << file.fileName() << file.errorString();
        file.cancelWriting();
        return;
    }
    // The old file is replaced only at this point, so a failure here leaves it in place too.
    if (!file.commit())
        qCWarning(lcPrefs) << "cannot write" << file.fileName() << file.errorString();
}

} // namespace Prefs
