// SPDX-License-Identifier: GPL-3.0-or-later
#include "Description.h"

#include "../ImageWriter.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cctype>
#include <cmath>

namespace appimage {

namespace {
// Reads one description; the first fault stops it and is kept in `error`.
class DescriptionReader
{
public:
    // Runs the steps in an order that matters: code and its padding, then data, then fixups, since
    // fixups patch the code and look up labels set by the data. The members carry state between
    // steps and are not reset, so one reader serves one description.
    Result<Image> read(const QByteArray &json);

private:
    // Returns false so that a check can end with `return fail(...)`. A later message doesn't
    // replace the first.
    bool fail(const QString &message)
    {
        if (m_error.isEmpty())
            m_error = message;
        return false;
    }
    bool number(const QJsonValue &value, const QString &what, uint32_t &out);
    // A missing key yields an undefined value, which the other overload rejects as not being a
    // number, so absent and mistyped fields give the same message.
    bool number(const QJsonObject &object, const QString &key, const QString &what, uint32_t &out)
    {
        return number(object.value(key), what + u'.' + key, out);
    }
    bool text(const QJsonObject &object, const QString &key, const QString &what, std::string &out);
    bool hexBytes(const QJsonValue &value, const QString &what, Bytes &out);
    bool dataEntry(const QJsonObject &entry, const QString &what, DataBuilder &builder);
    bool fieldValue(const QJsonObject &entry, const QString &what, uint32_t at);
    bool fixup(const QJsonObject &entry, const QString &what);
    bool callFixup(const QJsonObject &entry, const QString &what, Fixup &fixup);

    Image m_image;
    // Label to offset in the data block. dataEntry fills it and fieldValue reads it; a repeated
    // label takes the later offset.
    QHash<QString, uint32_t> m_labels;
    QString m_error;
};

bool DescriptionReader::number(const QJsonValue &value, const QString &what, uint32_t &out)
{
    const double n = value.toDouble(-1);
    // The range is tested before the cast below, because converting a double that uint32_t can't
    // hold is undefined. A fraction such as 1.5 fails since its floor is 1.
    if (!value.isDouble() || n < 0 || n > 4294967295.0 || std::floor(n) != n)
        return fail(what + u" must be a whole number from 0 to 4294967295");
    out = uint32_t(n);
    return true;
}

bool DescriptionReader::text(
    const QJsonObject &object, const QString &key, const QString &what, std::string &out)
{
    if (!object.value(key).isString())
        return fail(what + u'.' + key + u" must be a string");
    out = object.value(key).toString().toStdString();
    return true;
}

bool DescriptionReader::hexBytes(const QJsonValue &value, const QString &what, Bytes &out)
{
    QByteArray digits = value.toString().toLatin1();
    // Just spaces and newlines are dropped; a tab stays and fails the digit check. "e8 00000000
    // c3" becomes 12 digits, hence 6 bytes.
    digits.replace(' ', QByteArray()).replace('\n', QByteArray());
    const bool valid = value.isString() && digits.size() % 2 == 0
        && std::all_of(
            digits.begin(), digits.end(), [](char c) { return std::isxdigit(uchar(c)) != 0; });
    if (!valid)
        return fail(what + u" must be a string of hex digit pairs");
    // fromHex skips characters that aren't hex digits instead of reporting them, so the check
    // above has to come first.
    const QByteArray bytes = QByteArray::fromHex(digits);
    out.assign(bytes.begin(), bytes.end());
    return true;
}

bool DescriptionReader::dataEntry(
    const QJsonObject &entry, const QString &what, DataBuilder &builder)
{
    // Block size before this entry is added. Labels on variables and hex entries use it, while
    // strings and literals take the offset the builder returns.
    uint32_t at = builder.size();
    std::string value;
    uint32_t size = 0;
    Bytes bytes;
    // The keys are tried in this order and the first one present decides; further kinds in the
    // same entry are ignored.
    if (entry.contains(u"string")) {
        if (!text(entry, QStringLiteral("string"), what, value))
            return false;
        at = builder.addCString(value);
    } else if (entry.contains(u"literal")) {
        if (!text(entry, QStringLiteral("literal"), what, value))
            return false;
        at = builder.addStringLiteral(value);
    } else if (entry.contains(u"variables")) {
        if (!number(entry, QStringLiteral("variables"), what, size))
            return false;
        builder.addVariables(size);
    } else if (entry.contains(u"hex")) {
        if (!hexBytes(entry.value(u"hex"), what + u".hex", bytes))
            return false;
        builder.addBytes(bytes);
    } else {
        return fail(what + u" needs one of string, literal, variables or hex");
    }
    if (entry.contains(u"label"))
        m_labels.insert(entry.value(u"label").toString(), at);
    return true;
}

// Writes "value" (a number or a data label) into the field at `at`.
bool DescriptionReader::fieldValue(const QJsonObject &entry, const QString &what, uint32_t at)
{
    // Without "value" the field keeps the bytes the code already has there.
    if (!entry.contains(u"value"))
        return true;
    uint32_t value = 0;
    const QJsonValue given = entry.value(u"value");
    // A string is always taken as a label, so "16" in quotes is looked up and not read as the
    // number 16.
    if (given.isString()) {
        if (!m_labels.contains(given.toString()))
            return fail(what + u": unknown label \"" + given.toString() + u'"');
        value = m_labels.value(given.toString());
    } else if (!number(entry, QStringLiteral("value"), what, value)) {
        return false;
    }
    // The four bytes are checked against the padded code, so a field may lie in the zeros that
    // codeSize added.
    if (!fits(at, 4, m_image.code.size()))
        return fail(what + u": field at " + QString::number(at) + u" lies outside the code block");
    setU32(m_image.code, at, value);
    return true;
}

// The caller must set fixup.type first, because it decides whether a library name is required.
bool DescriptionReader::callFixup(const QJsonObject &entry, const QString &what, Fixup &fixup)
{
    if (!text(entry, QStringLiteral("function"), what, fixup.function))
        return false;
    if (fixup.type == RecordType::SystemCall
        && !text(entry, QStringLiteral("library"), what, fixup.library))
        return false;
    // With "at" the chain is expected to be in the code already, so the offset is stored as given
    // and the code isn't touched. When "sites" is present, "at" is ignored.
    if (!entry.contains(u"sites"))
        return number(entry, QStringLiteral("at"), what, fixup.offset);
    std::vector<uint32_t> sites;
    const QJsonArray list = entry.value(u"sites").toArray();
    for (qsizetype i = 0; i < list.size(); ++i) {
        uint32_t site = 0;
        if (!number(list.at(i), what + u".sites[" + QString::number(i) + u']', site))
            return false;
        sites.push_back(site);
    }
    // Writes the chain into m_image.code, and the record then needs just the first site; the
    // others are reached through the code itself.
    const auto first = linkCallSites(m_image.code, sites);
    if (!first)
        return fail(what + u": " + QString::fromStdString(first.error()));
    fixup.offset = first.value();
    return true;
}

bool DescriptionReader::fixup(const QJsonObject &entry, const QString &what)
{
    uint32_t type = 0;
    if (!number(entry, QStringLiteral("type"), what, type))
        return false;
    Fixup fixup;
    // Any number can arrive here; those without a known record type end in the default branch.
    fixup.type = RecordType(type);
    switch (fixup.type) {
    case RecordType::RuntimeCall:
    case RecordType::SystemCall:
        if (!callFixup(entry, what, fixup))
            return false;
        break;
    case RecordType::VariableField:
    case RecordType::CodeField:
    case RecordType::StringLiteralField:
    case RecordType::CStringField:
        // The offset must be read first, as fieldValue writes at it; the short circuit keeps a bad
        // "at" from being used.
        if (!number(entry, QStringLiteral("at"), what, fixup.offset)
            || !fieldValue(entry, what, fixup.offset))
            return false;
        break;
    default:
        return fail(what + u": unknown record type " + QString::number(type));
    }
    m_image.fixups.push_back(std::move(fixup));
    return true;
}

Result<Image> DescriptionReader::read(const QByteArray &json)
{
    QJsonParseError parseError;
    // A root that isn't an object, such as an array, parses without error but gives an empty
    // object, so it fails next on the missing name.
    const QJsonObject root = QJsonDocument::fromJson(json, &parseError).object();
    if (parseError.error != QJsonParseError::NoError)
        return Result<Image>::failure("not valid JSON at character "
            + std::to_string(parseError.offset) + ": " + parseError.errorString().toStdString());
    uint32_t codeSize = 0;
    // The short circuit stops at the first bad field, and codeSize stays 0 when it isn't given.
    bool ok
        = text(root, QStringLiteral("name"), QStringLiteral("description"), m_image.trailer.name)
        && hexBytes(root.value(u"code"), QStringLiteral("code"), m_image.code)
        && number(root, QStringLiteral("entry"), QStringLiteral("description"), m_image.entry)
        && (!root.contains(u"codeSize")
            || number(root, QStringLiteral("codeSize"), QStringLiteral("description"), codeSize));
    // Code can grow but not shrink: 6 bytes with codeSize 64 gain 58 zeros, while codeSize 4
    // changes nothing. This has to precede the fixups, which write into the code.
    if (ok && codeSize > m_image.code.size())
        m_image.code.resize(codeSize, 0);

    DataBuilder builder;
    const QJsonArray data = root.value(u"data").toArray();
    for (qsizetype i = 0; ok && i < data.size(); ++i)
        ok = dataEntry(data.at(i).toObject(), u"data[" + QString::number(i) + u']', builder);
    m_image.data = builder.take();

    const QJsonArray fixups = root.value(u"fixups").toArray();
    // Runs after the whole data list, so a fixup can name a label from any data entry.
    for (qsizetype i = 0; ok && i < fixups.size(); ++i)
        ok = fixup(fixups.at(i).toObject(), u"fixups[" + QString::number(i) + u']');

    const QJsonArray trailer = root.value(u"trailer").toArray();
    if (ok && root.contains(u"trailer")) {
        // A trailer that isn't an array reads as an empty list and gets the same message as a
        // wrong count. Without the key, the three values keep their defaults from Image.
        ok = trailer.size() == 3
            ? number(trailer.at(0), QStringLiteral("trailer[0]"), m_image.trailer.value1)
                && number(trailer.at(1), QStringLiteral("trailer[1]"), m_image.trailer.value2)
                && number(trailer.at(2), QStringLiteral("trailer[2]"), m_image.trailer.value3)
            : fail(QStringLiteral("trailer must list three numbers"));
    }
    // Each path that clears `ok` has gone through fail(), so m_error holds a message here.
    if (!ok)
        return Result<Image>::failure(m_error.toStdString());
    return m_image;
}
} // namespace

Result<Image> imageFromDescription(const QByteArray &json)
{
    // A fresh reader for each call keeps labels and errors of one description out of the next. The
    // image as a whole isn't validated here; a caller that needs this passes the written bytes to
    // readImage.
    return DescriptionReader().read(json);
}

} // namespace appimage
