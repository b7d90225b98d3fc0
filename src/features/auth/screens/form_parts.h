#pragma once

#include "ui/kit/theme.h"

#include <QString>
#include <optional>

class QLabel;
class QLineEdit;
class QVBoxLayout;
class QWidget;

namespace quorvane {

class TopBar;

namespace form {

// Lays `screen` out as the account screens are: the top bar, then a scrolling
// column in the phone-width body with `below` (may be null) under the form.
// Returns the form's column to fill; a stretch follows, so the form sits at
// the top.
QVBoxLayout* buildPage(QWidget* screen, TopBar* bar, QWidget* below = nullptr);

// A one-line field with its hint; hidden text for passwords.
QLineEdit* field(const QString& key, const QString& hint, bool hidden = false);

// A wrapped line of text in one colour, hidden while it has no text.
QLabel* message(const QString& key, QRgb color, bool bold = false);
// A good-news line (a confirmation, a request that went out): dark green text
// in a soft green box, hidden while it has no text.
QLabel* goodNews(const QString& key);
void setMessage(QLabel* label, const std::optional<QString>& text);

// A wrapped paragraph in the text colour.
QLabel* paragraph(const QString& text, bool bold = false, const QString& key = {});

// Replaces the current location, through the router that shows `from`.
void go(QWidget* from, const QString& location);
// Opens a location above the page of `from`.
void open(QWidget* from, const QString& location);

} // namespace form
} // namespace quorvane
