#!/usr/bin/env bash
# Two rules of the business events, read from the sources:
#  1. every transaction a business event opens runs inside store::retryOnConflict, so
#     that an event which lost a race with another workstation (busy, a serialization
#     failure, a deadlock) runs again whole;
#  2. no other code waits and tries again by itself: store/Retry.* is the one place that
#     does, and only the screen kit turns those failures into what the user is told.
set -u
root=${1:-.}
cd "$root/src" || exit 2
status=0

# The services whose public calls are business events (money, stock, orders, wiping).
events="orders/OrderNumbers.cpp orders/OrderWorksheet.cpp orders/OrderClosing.cpp orders/SendOut.cpp orders/ClientMessages.cpp
        desk/OrderActions.cpp desk/OutsideRepairs.cpp desk/QuickServices.cpp desk/WarrantySettlements.cpp desk/HandOverProtocols.cpp desk/RefusalProtocols.cpp desk/Contracts.cpp desk/AirConditioners.cpp desk/VisitSchedule.cpp
        stock/Delivery.cpp stock/CounterSale.cpp stock/SalesRegister.cpp stock/SupplierReturn.cpp
        stock/StockCorrection.cpp stock/PackageSale.cpp stock/Clients.cpp
        finance/CashBook.cpp finance/AccountBook.cpp finance/TypedLedger.cpp
        staff/Payroll.cpp admin/Wipe.cpp
        invoicing/Invoices.cpp invoicing/BankAccounts.cpp invoicing/UninvoicedPayments.cpp"
for file in $events; do
  [ -f "$file" ] || { echo "$file: no such service"; status=1; continue; }
  # A transaction must sit in a function that calls retryOnConflict with it (a function
  # starts at a line that begins with a letter, in column one).
  outside=$(awk 'function flush() { if (!retried && pending != "") printf "%s", pending; pending = ""; retried = 0 }
                 /^[A-Za-z]/ { flush() }
                 /retryOnConflict\(/ { retried = 1 }
                 /store::Transaction [A-Za-z_]+\(/ { pending = pending FILENAME ":" FNR ": " $0 "\n" }
                 END { flush() }' "$file")
  if [ -n "$outside" ]; then
    echo "A business event's transaction outside store::retryOnConflict:"
    echo "$outside"
    status=1
  fi
done

loops=$(grep -rnE 'isRetryable\(\)|\bbusy\(\)|Kind::(Busy|Deadlock|SerializationFailure)|msleep|usleep|QThread::sleep|std::this_thread::sleep' \
          --include='*.cpp' --include='*.h' . \
        | grep -vE '^\./(store/(Retry|DbError)\.(cpp|h)|core/Failure\.h|common/ui/ScreenKit\.cpp):')
if [ -n "$loops" ]; then
  echo "Code that handles a lost race itself instead of store::retryOnConflict:"
  echo "$loops"
  status=1
fi

[ $status -eq 0 ] && echo "every business event runs through store::retryOnConflict"
exit $status
