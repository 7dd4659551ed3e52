// A stand-in for a running copy of the game: claims the data folder given on the command line, prints the
// outcome ("owner", "owner-without-lock", "handed-over", "unreachable"), and as the owner prints "raised" for
// every later start that asks it to come to the front, until it is killed.

#include "platform/single_instance.h"

#include <QCoreApplication>

#include <cstdio>

namespace {
void say(const char *line)
{
    std::printf("%s\n", line);
    std::fflush(stdout);
}

QCoro::Task<void> run(platform::SingleInstance *instance, QString folder)
{
    using Claim = platform::SingleInstance::Claim;
    switch (co_await instance->claim(folder)) {
    case Claim::Owner:
        say(instance->lockProblem().isEmpty() ? "owner" : "owner-without-lock");
        co_return;
    case Claim::HandedOver:
        say("handed-over");
        QCoreApplication::exit(0);
        co_return;
    case Claim::Unreachable:
        say("unreachable");
        QCoreApplication::exit(3);
        co_return;
    }
}
} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (app.arguments().size() != 2)
        return 2;
    platform::SingleInstance instance;
    QObject::connect(&instance, &platform::SingleInstance::activationRequested, [] { say("raised"); });
    auto task = run(&instance, app.arguments().at(1));
    return QCoreApplication::exec();
}
