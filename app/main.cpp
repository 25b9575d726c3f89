#include "entry/cliententry.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    return entry::run(application);
}
