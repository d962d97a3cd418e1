#pragma once
// The icons of the session and solve actions: static SVG texts, 24 × 24, stroked, drawn as a
// mask in the icon's text colour.

namespace vorla {
class IconSource;
}

namespace tarvolen {

const vorla::IconSource& plus_icon();    // a new session
const vorla::IconSource& trash_icon();   // delete a solve or a session
const vorla::IconSource& pencil_icon();  // rename
const vorla::IconSource& cross_icon();   // keep the name
const vorla::IconSource& import_icon();  // import a csTimer export

}  // namespace tarvolen
