#pragma once

#include <QDialog>

class QTableView;

namespace finance {

class ExchangeRates;
class RateHistoryModel;

// The exchange rates entered so far, one row per day, newest first. Read-only.
class TsrCourse : public QDialog
{
    Q_OBJECT

public:
    explicit TsrCourse(ExchangeRates &rates, QWidget *parent = nullptr);

protected:
    void showEvent(QShowEvent *event) override;

private:
    RateHistoryModel *m_model;
    QTableView *m_grid;
};

} // namespace finance
