#pragma once

#include <QString>

// The optician's reply address as it may reach SMTP commands and headers: printable
// ASCII without blanks, line breaks, angle brackets or the other address specials
// ( ) [ ] : ; , \ ", and exactly one "@" with text on both sides. Anything else counts
// as no address: the result is empty.
QString validResponseMail(const QString &text);
