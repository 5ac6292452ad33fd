#pragma once

#include <QString>
#include <QWidget>

#include <functional>

namespace rt {

// A message box with the OK button only, titled with the application title;
// returns when the user closes it. Tests install a hook that records the
// prompt instead of showing a modal box.
void MsgBox(const QString& prompt, QWidget* parent = nullptr);
void SetMsgBoxHook(std::function<void(const QString& prompt)> hook);

// Handles the events that are pending, then returns.
void DoEvents();

}  // namespace rt
