#pragma once
// The event model shared by the core classes: assignable callbacks whose first argument
// is the object that raised them.

#include <functional>

class QString;

class EventSource {
public:
    virtual ~EventSource() = default;
};

using NotifyEvent = std::function<void(EventSource* sender)>;
// A caption generated from a colour may be replaced by the handler.
using AutoCaptionEvent = std::function<void(EventSource* sender, QString& caption)>;
