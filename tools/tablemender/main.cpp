// tablemender: one maintenance command on a database named by its data source, then the end.

#include "UTableMender.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("tablemender"));
    // The command is the text after the program name, taken as one string.
    QStringList words = app.arguments();
    words.removeFirst();
    return tablemender::RunTableMender(words.join(u' '));
}
