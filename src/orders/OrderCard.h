#pragma once

#include "core/Money.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

namespace store { class Database; }

namespace orders {

// A stored order with its work and part lines, as its printed card shows it.
struct OrderCard
{
    struct Work
    {
        QString text;
        core::Money price;
    };
    struct Part
    {
        QString name;
        QString partNo;
        qint64 pieces = 0;
        core::Money price;
    };

    qint64 number = 0;
    QDate received;
    QDate ready;
    QDate paid;
    QString device;
    QString serial;
    QString client;
    QString defect;
    QString state;    // the card's text of the order state (empty for some states)
    QString warranty; // as order lists name it
    QString technician;
    core::Money fee;
    core::Money labour;
    core::Money parts;
    core::Money total;
    QList<Work> work;
    QList<Part> partLines;

    static std::optional<OrderCard> load(store::Database &db, qint64 number);
};

} // namespace orders
