#pragma once

#include "platform/app_support_dir.h"
#include "platform/assets.h"
#include "platform/sqlite/connection_registry.h"
#include "platform/sqlite/edition_upgrade.h"

#include <QCoroTask>
#include <QString>

#include <exception>

// The working copy of a bank that ships with the game: where it stands, putting the seed in place, bringing an
// older edition up to the shipped one and opening it, all in one trip to the database worker.
namespace platform::sqlite {

struct WorkingCopyRules
{
    platform::AppSupportLookup findFolder; // made on the UI thread: platform::appSupportDirectoryJob()
    QString fileName;                      // the working copy's name in that folder
    platform::assets::AssetReader readSeed;
    QString bankProbe; // one SELECT that gives a row on a file that holds the bank
    Edition shipped;   // the edition the seed holds, known without reading it
    Upgrade upgrade;
};

enum class SeedStep
{
    Install, // the seed is put in place where no usable copy stands, also where the run's copy was removed
    Skip,
};

enum class OpenStep
{
    None,    // nothing is opened
    Open,    // the copy that stands is opened (an older edition upgraded first); nothing is created
    IfReady, // only a copy that stands, holds the bank and needs no upgrade is opened; else nothing happens
};

struct WorkingCopy
{
    QString path;                      // with the system's separators
    std::exception_ptr seedFailure;    // the seed was due and could not be put in place: why
    bool bankStands = false;           // a usable copy stands at the path
    QString keptAsideAs;               // where an unusable file that stood at the path went
    QString keptAsideBecause;          // why it could not be used, in short words
    std::exception_ptr upgradeFailure; // an upgrade was due and failed: why; the copy is as it was
    Connection *connection = nullptr;  // the run's one connection for the path, when it was opened
    std::exception_ptr openFailure;    // why the open failed, when it did
};

// Runs the steps on the worker, after every statement sent before. The folder lookup failing fails the task;
// every other failure is in the result. The open never creates a file: where no bank stands, it fails.
QCoro::Task<WorkingCopy> prepareWorkingCopy(WorkingCopyRules rules, SeedStep seed, OpenStep open);

} // namespace platform::sqlite
