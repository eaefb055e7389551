// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>
#include <QWidget>

class QImage;
class QLabel;
class QPushButton;

// "3.6" for 3, 6, 0 and "3.6.2" for 3, 6, 2.
QString versionText(int major, int minor, int patch);
// The label with its first "^0" replaced by the version.
QString withVersion(const QString &label, const QString &version);

// The maker's mail address, a setting of the build.
QString makerMailAddress();

// The picture with its pure white pixels made fully transparent.
QImage withWhiteTransparent(const QImage &picture);

// A built-in picture (":/images/<name>"), loaded on first use with its white
// pixels made transparent and kept for the rest of the run; nullptr when it
// cannot be loaded.
const QImage *keptPicture(const QString &name);

// A canvas that shows a picture unscaled from its top-left corner.
class BackdropCanvas : public QWidget
{
    Q_OBJECT

public:
    using QWidget::QWidget;
    void setBackdrop(const QImage *picture);
    const QImage *backdrop() const { return m_backdrop; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    const QImage *m_backdrop = nullptr;
};

// The about box: the pictures, the version, the maker and the thanks.
class About : public QDialog
{
    Q_OBJECT

public:
    explicit About(QWidget *parent = nullptr);

    void Version_Open();
    void OK_Action();

    // Escape answers like OK, which is also the cancel button.
    void reject() override;

private:
    void createControls();
    void placeControls();

    BackdropCanvas *Canvas1 = nullptr;
    BackdropCanvas *Canvas2 = nullptr;
    QLabel *Version = nullptr;
    QPushButton *OK = nullptr;
    QLabel *StaticText1 = nullptr;
    QLabel *StaticText2 = nullptr;
    QLabel *StaticText3 = nullptr;
};
