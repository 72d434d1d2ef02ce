/*
 * Asks for an order number in a modal dialog. The field takes digits only. OK or Enter sends the
 * text through OrderNumbers::typed, and only a number that passes is kept and ends the dialog as
 * accepted. ask builds the dialog on the stack, runs it and returns the kept number, or nothing
 * when the dialog ends any other way.
 */
#include "orders/ui/uPorNo.h"

#include "orders/OrderNumbers.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace orders {

TfrmPorNo::TfrmPorNo(common::ui::ScreenKit &kit, QWidget *parent)
    : Screen(kit, parent)
    , ePorNo(new QLineEdit)
    , btnNum(new QPushButton(QStringLiteral("OK")))
    , btnCancel(new QPushButton(QStringLiteral("Отказ")))
{
    setObjectName(QStringLiteral("frmPorNo"));
    setWindowTitle(QStringLiteral("Номер на поръчка"));
    ePorNo->setObjectName(QStringLiteral("ePorNo"));
    btnNum->setObjectName(QStringLiteral("btnNum"));
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    // Digits only, and no more of them than the largest order number has.
    ePorNo->setMaxLength(10);
    // The pattern [0-9]* also accepts empty text, so an empty field can reach btnNumClick, which
    // handles it. The validator is parented to the field and goes with it.
    ePorNo->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), ePorNo));
    setFields({{QStringLiteral("number"), ePorNo}});

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("&Номер на поръчка:"), ePorNo);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnNum);
    buttons->addWidget(btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);

    // Enter in the field is OK: the dialog has nothing else to type.
    connect(ePorNo, &QLineEdit::returnPressed, this, &TfrmPorNo::btnNumClick);
    connect(btnNum, &QPushButton::clicked, this, &TfrmPorNo::btnNumClick);
    connect(btnCancel, &QPushButton::clicked, this, &TfrmPorNo::reject);
}

std::optional<qint64> TfrmPorNo::ask(common::ui::ScreenKit &kit, QWidget *parent)
{
    TfrmPorNo dialog(kit, parent);
    // Cancel is wired to reject, so Cancel and closing the window both give nullopt here.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // After Accepted this holds a value, because btnNumClick stores m_number before it calls
    // accept.
    return dialog.number();
}

void TfrmPorNo::showEvent(QShowEvent *event)
{
    Screen::showEvent(event);
    // The field is cleared on every show, so the dialog never opens with an old number in it.
    ePorNo->clear();
    ePorNo->setFocus();
}

void TfrmPorNo::btnNumClick()
{
    // Empty text is never checked; the user is simply sent back to the field.
    if (ePorNo->text().isEmpty()) {
        ePorNo->setFocus();
        return;
    }
    // An empty result from attempt keeps the dialog open with the text as typed.
    const auto number = attempt([this] { return OrderNumbers::typed(ePorNo->text()); });
    if (!number)
        return;
    m_number = *number;
    accept();
}

} // namespace orders
