// The floor for start-up: a bare Qt Widgets window (a toolbar, two buttons, a list, Fusion), ended at its
// first frame. Timed by startup_bench next to the game.
#include "startup_probe.h"

#include <QApplication>
#include <QListWidget>
#include <QMainWindow>
#include <QPushButton>
#include <QToolBar>
#include <QVBoxLayout>

int main(int argc, char *argv[])
{
    exitAtFirstFrame();
    QApplication app(argc, argv);
    QApplication::setStyle(QStringLiteral("Fusion"));
    QMainWindow window;
    window.addToolBar(QStringLiteral("Tools"))->addAction(QStringLiteral("Settings"));
    auto *central = new QWidget;
    auto *column = new QVBoxLayout(central);
    column->addWidget(new QPushButton(QStringLiteral("Single Player Mode")));
    column->addWidget(new QPushButton(QStringLiteral("VS Mode")));
    auto *list = new QListWidget;
    list->addItems({QStringLiteral("One"), QStringLiteral("Two"), QStringLiteral("Three")});
    column->addWidget(list);
    window.setCentralWidget(central);
    window.resize(920, 700);
    window.show();
    return QApplication::exec();
}
