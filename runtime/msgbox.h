#pragma once

#include <QString>
#include <QWidget>

namespace rt {

// A message box with the OK button only, titled with the application's
// name, through the platform; returns when the user closes it.
void MsgBox(const QString& prompt, QWidget* owner = nullptr);

// Handles the events that are pending, then returns (through the platform).
void DoEvents();

}  // namespace rt
