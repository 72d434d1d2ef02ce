/*
 * Tests one right's character in a stored rights string.
 */
#include "staff/Right.h"

namespace staff {

bool hasRight(const QString &rights, int n)
{
    return n >= 1 && n <= kRightsLength && n <= rights.size() && rights.at(n - 1) == u'1';
}

} // namespace staff
