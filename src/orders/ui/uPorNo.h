#pragma once

#include "common/ui/Screen.h"

#include <optional>

class QLineEdit;
class QPushButton;

namespace orders {

// Asks for the number of an existing order: digits only, within the range of order
// numbers. The main window's order commands open it.
class TfrmPorNo : public common::ui::Screen
{
    Q_OBJECT

public:
    explicit TfrmPorNo(common::ui::ScreenKit &kit, QWidget *parent = nullptr);

    // The number, once the dialog has ended with OK.
    std::optional<qint64> number() const { return m_number; }

    // Shows the dialog; the number typed, or none when the user cancelled.
    static std::optional<qint64> ask(common::ui::ScreenKit &kit, QWidget *parent = nullptr);

public Q_SLOTS:
    void btnNumClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QLineEdit *ePorNo;
    QPushButton *btnNum;
    QPushButton *btnCancel;
    std::optional<qint64> m_number;
};

} // namespace orders
