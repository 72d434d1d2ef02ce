#pragma once

#include "common/ui/Screen.h"

class QTextEdit;

namespace orders {

// The earlier repairs of a device, as reception found them, to read or print.
class TfrmPrevious : public common::ui::Screen
{
    Q_OBJECT

public:
    TfrmPrevious(const QString &text, common::ui::ScreenKit &kit, QWidget *parent = nullptr);

public Q_SLOTS:
    void btnPrnClick();
    void btnCloseClick();

private:
    QTextEdit *m_text;
};

} // namespace orders
