// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/NameField.h"
#include "core/Preferences.h"

#include <QLineEdit>

#include <algorithm>

namespace {
// Shortens an edited name to the byte limit by cutting only what was just inserted. The validator
// is given the text before each edit through the field's textChanged signal; on validation that
// text and the new one are compared, and the fitted text and cursor are written back into the
// field.
qsizetype utf8Size(QStringView text)
{
    return text.toUtf8().size();
}

// How many UTF-16 units of `text` fit into `budget` UTF-8 bytes without
// splitting a character.
qsizetype unitsWithin(QStringView text, qsizetype budget)
{
    qsizetype units = 0;
    qsizetype bytes = 0;
    while (units < text.size()) {
        // A surrogate pair is measured and kept as one: its two units make 4 bytes of UTF-8, and
        // half a pair cannot be encoded.
        const qsizetype length
            = text.at(units).isHighSurrogate() && units + 1 < text.size() ? 2 : 1;
        const qsizetype size = utf8Size(text.mid(units, length));
        if (bytes + size > budget)
            break;
        bytes += size;
        units += length;
    }
    return units;
}
} // namespace

NameEdit fitNameEdit(const QString &before, const QString &after, int cursor)
{
    if (utf8Size(after) <= Prefs::MaxNameBytes)
        return { after, cursor };

    cursor = std::clamp(cursor, 0, static_cast<int>(after.size()));
    qsizetype suffix = after.size() - cursor;
    if (suffix > before.size() || !before.endsWith(QStringView(after).right(suffix)))
        suffix = 0;
    qsizetype prefix = 0;
    // Prefix and suffix must not overlap: for "aa" edited into "aaa" with the cursor at 2, the
    // suffix is 1, so the prefix stops at 1 and one letter counts as inserted.
    const qsizetype prefixLimit = std::min<qsizetype>(cursor, before.size() - suffix);
    while (prefix < prefixLimit && before.at(prefix) == after.at(prefix))
        ++prefix;

    const QStringView head = QStringView(after).left(prefix);
    const QStringView inserted = QStringView(after).mid(prefix, after.size() - prefix - suffix);
    const QStringView tail = QStringView(after).right(suffix);
    const qsizetype budget = Prefs::MaxNameBytes - utf8Size(head) - utf8Size(tail);
    if (budget < 0) {
        // Already too long before the edit: keep what the file can hold.
        const QString cut = QString::fromUtf8(Prefs::nameBytes(after));
        return { cut, std::min(cursor, static_cast<int>(cut.size())) };
    }
    const qsizetype kept = unitsWithin(inserted, budget);
    return { head.toString() + inserted.left(kept) + tail, static_cast<int>(prefix + kept) };
}

QValidator::State NameLengthValidator::validate(QString &input, int &pos) const
{
    const NameEdit fitted = fitNameEdit(m_before, input, pos);
    input = fitted.text;
    pos = fitted.cursor;
    return Acceptable;
}

void limitNameLength(QLineEdit *field)
{
    auto *validator = new NameLengthValidator(field);
    validator->setBefore(field->text());
    QObject::connect(field, &QLineEdit::textChanged, validator, &NameLengthValidator::setBefore);
    field->setValidator(validator);
}

void showStoredName(QLineEdit *field, const QString &name)
{
    const QValidator *validator = field->validator();
    // With the validator in place, setText would cut a longer stored name. The signal connection
    // stays, so the validator still learns the name as the text before the next edit.
    field->setValidator(nullptr);
    field->setText(name);
    field->setValidator(validator);
}
