/// @file
/// @brief The Qt GUI application a drawing helper needs for fonts: offscreen
/// (no display), and quiet about what a bare environment lacks.
#pragma once

#include <QGuiApplication>
#include <memory>

namespace zelka {

/// Sets the offscreen platform unless one is chosen, filters Qt's
/// XDG_RUNTIME_DIR complaint (cron, ssh, containers: nothing here needs that
/// folder) and starts the application.
std::unique_ptr<QGuiApplication> StartOffscreenGui(const char* name);

}  // namespace zelka
