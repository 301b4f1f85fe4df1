/*
 * Turns a classic pipe-separated filter into Qt's ";;"-joined form, each description followed by
 * its patterns in brackets.
 */
#include "platform/file_dialogs.h"

#include <QStringList>

QString qtFilterFromClassic(const QString& classic)
{
    const QStringList parts = classic.split(u'|');
    QStringList filters;
    // Parts go in description/pattern pairs; an unpaired last part is dropped, so "A|*.a|B" gives
    // "A (*.a)".
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString description = parts[i];
        QString patterns = parts[i + 1];
        patterns.replace(u';', u' ');
        if (!description.contains(u'(')) {
            description += QStringLiteral(" (") + patterns + u')';
        } else {
            // Qt reads the patterns from the brackets: make them the ones that apply.
            description =
                description.left(description.indexOf(u'(')).trimmed() + QStringLiteral(" (") + patterns + u')';
        }
        filters.append(description);
    }
    return filters.join(QStringLiteral(";;"));
}
