#pragma once

#include <QCoroTask>

#include <functional>

// The theme switch handed down from the root: takes the new dark-mode flag, switches every screen at once,
// then starts storing the flag. It returns at once; nobody waits for the store.
using ToggleDarkMode = std::function<void(bool isDarkMode)>;

// What a question screen reports to the quiz screen that opened it: called once, with true, after a correct
// answer has been stored. Returns at once.
using AnswerCallback = std::function<void(bool correct)>;

// What must be on the disk before a correct answer is stored as completed (the single-player point it is
// about to earn); the question screen waits for it, and stores nothing when it completes with false. Empty
// where nothing must.
using BeforeStoring = std::function<QCoro::Task<bool>()>;
