// kuguan-prepare --demo <home>: writes the list database and the demo
// account set into <home>/data, for a first start of the program.
#include "core/accountset/DemoData.h"

#include <QCoreApplication>
#include <QStringList>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3 || args[1] != QLatin1String("--demo")) {
        std::fprintf(stderr, "usage: kuguan-prepare --demo <home>\n");
        return 2;
    }
    try {
        PrepareDemo(args[2]);
    } catch (const DbError &e) {
        std::fprintf(stderr, "kuguan-prepare: %s\n", e.text().toLocal8Bit().constData());
        return 1;
    }
    std::printf("demo account set written to %s/data\n", args[2].toLocal8Bit().constData());
    return 0;
}
