/*
 * Provides the storage for the shared fsNormal context, built by its default constructor.
 */
#include <maya/MDGContext.h>

MDGContext MDGContext::fsNormal;
