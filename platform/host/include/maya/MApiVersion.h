#pragma once
// The API version this host implements; plug-ins export theirs as MApiVersion.
#define DVHOST_API_VERSION "400"
