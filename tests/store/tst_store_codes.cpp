#include "store/Currency.h"
#include "store/ProfitSource.h"
#include "TestMain.h"

using namespace store;

class StoreCodesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A picker's position + 1 is the code it stores.
    void pickersOfferLevaAloneInTheSingleCurrencyMode()
    {
        QCOMPARE(offeredCurrencies(true), QList<Currency>{Currency::Leva});
        const QList<Currency> all = offeredCurrencies(false);
        QCOMPARE(all.size(), 3);
        for (int position = 0; position < all.size(); ++position)
            QCOMPARE(code(all[position]), position + 1);
    }

    // The financial summary walks the sources in this order.
    void profitSourcesInCodeOrder()
    {
        QList<int> codes;
        for (ProfitSource source : kProfitSources)
            codes.append(code(source));
        QCOMPARE(codes, (QList<int>{0, 1, 2, 3, 4, 6}));
    }
};

VEDRINA_TEST_MAIN(StoreCodesTest)
#include "tst_store_codes.moc"
