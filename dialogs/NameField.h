// SPDX-License-Identifier: GPL-3.0-or-later
// A set name must fit the length byte of the preferences file: at most 255
// bytes of UTF-8. The limit holds while the user types or pastes, so that
// nothing is cut later without their seeing it.
#pragma once

#include <QString>
#include <QValidator>

class QLineEdit;

struct NameEdit
{
    QString text;
    int cursor = 0;
};

// The text after an edit of `before` into `after` (cursor at the end of the
// inserted part): unchanged when it fits, otherwise with the inserted part
// cut at a character boundary so that the whole fits.
NameEdit fitNameEdit(const QString &before, const QString &after, int cursor);

// Keeps a line edit's text within the limit; install with limitNameLength.
class NameLengthValidator : public QValidator
{
    Q_OBJECT

public:
    using QValidator::QValidator;
    State validate(QString &input, int &pos) const override;
    void setBefore(const QString &text) { m_before = text; }

private:
    QString m_before;
};

void limitNameLength(QLineEdit *field);
// Shows a stored name in full: one from an older file can be longer in UTF-8
// than a typed name may be, and it must survive the dialog unchanged.
void showStoredName(QLineEdit *field, const QString &name);
