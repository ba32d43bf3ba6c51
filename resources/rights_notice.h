/* The rights line of the about box when SONVEL_RIGHTS_NOTICE does not give one,
   and the version record's LegalCopyright: one text for both. Read by the C++
   compiler and by the resource compiler, so only a macro. */
#ifndef SONVEL_RESOURCES_RIGHTS_NOTICE_H
#define SONVEL_RESOURCES_RIGHTS_NOTICE_H

#define SONVEL_DEFAULT_RIGHTS_NOTICE "Copyright (C) 2026 The Sonvel Authors"

#endif
