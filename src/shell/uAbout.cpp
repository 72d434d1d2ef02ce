/*
 * A modal about box that stacks the program's name, a one-line description and the version text
 * above a single button that closes the dialog by accepting it.
 */
#include "shell/uAbout.h"

#include "shell/Version.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace shell {

TsrAbout::TsrAbout(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("srAbout"));
    setWindowTitle(QStringLiteral("За програмата"));
    auto *title = new QLabel(QStringLiteral("Ведрина"));
    QFont big = title->font();
    // The title uses the label's default font at twice its point size, in bold, so it scales with
    // the platform's base font.
    big.setPointSize(big.pointSize() * 2);
    big.setBold(true);
    title->setFont(big);
    title->setAlignment(Qt::AlignCenter);
    auto *subtitle = new QLabel(QStringLiteral("Програма за сервизи за мобилни телефони"));
    subtitle->setAlignment(Qt::AlignCenter);
    auto *version = new QLabel(QStringLiteral("вeрсия ") + versionText());
    version->setObjectName(QStringLiteral("lbVersion"));
    version->setAlignment(Qt::AlignCenter);
    auto *exit = new QPushButton(QStringLiteral("Изход"));
    exit->setObjectName(QStringLiteral("btnExit"));
    // Because the button accepts rather than rejects, exec() returns QDialog::Accepted when the
    // dialog is closed through it.
    connect(exit, &QPushButton::clicked, this, &QDialog::accept);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(32, 24, 32, 16);
    layout->addWidget(title);
    layout->addWidget(subtitle);
    layout->addWidget(version);
    layout->addSpacing(12);
    layout->addWidget(exit, 0, Qt::AlignCenter);
}

} // namespace shell
