#pragma once

#include "orders/OrderCard.h"

#include <QString>

class QTextDocument;
class QWidget;

namespace common::ui { class DialogHost; }

namespace orders {

// The printed card of a stored order with its work and part lines.
class TfrmPrnCard
{
public:
    TfrmPrnCard(OrderCard card, QString footer);

    // The card as a document; one page for an ordinary order.
    void fill(QTextDocument &document) const;
    // Previews the card, from where it is printed or saved as PDF.
    void print(QWidget *parent, common::ui::DialogHost &dialogs) const;

private:
    OrderCard m_card;
    QString m_footer;
};

} // namespace orders
