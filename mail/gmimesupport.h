#pragma once

#include <QByteArray>
#include <QStringList>

#include <memory>

typedef struct _GMimeObject GMimeObject;
typedef struct _InternetAddressList InternetAddressList;

// GMime's objects are GLib objects: they go with one g_object_unref. This header needs
// no GMime include; a source that calls GMime includes <gmime/gmime.h> before any Qt
// header (GLib uses "signals" as a name).
namespace mail {

// Initialises GMime once per process; every use of GMime calls it first.
void initGMime();

void unrefObject(void *object);

struct Unref
{
    void operator()(void *object) const { unrefObject(object); }
};

// Owns one reference of a GMime object.
template <typename T> using GPtr = std::unique_ptr<T, Unref>;

// A message or part as it goes on the wire: CR LF line ends throughout.
QByteArray toWireBytes(GMimeObject *object);

// The addresses of the list's mailboxes in order; groups are skipped.
QStringList mailboxes(InternetAddressList *list);

} // namespace mail
