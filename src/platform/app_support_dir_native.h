#pragma once

#include "platform/app_support_dir.h"

#include <QString>

// The system's side of the data folder's lookup: one implementation per system (app_support_dir_posix.cpp,
// app_support_dir_win.cpp), compiled only there.
namespace platform::native {

struct AppSupportPlace
{
    QString base; // the per-user folder for application data; empty when the system gives none
    AppSupportNames names;
};

// Where the system keeps a user's application data, and the names of the running program below it.
AppSupportPlace appSupportPlace();

} // namespace platform::native
