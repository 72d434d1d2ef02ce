/*
 * Declares the about dialog, which is built entirely in its constructor.
 */
#pragma once

#include <QDialog>

namespace shell {

class TsrAbout : public QDialog
{
    Q_OBJECT

public:
    explicit TsrAbout(QWidget *parent = nullptr);
};

} // namespace shell
