/*
 * Runs an unpacking job inside a Java helper class and keeps only an integer handle to it here.
 * start gets that handle from the static call New, and each later call passes it back. The polling
 * methods dereference androidJavaClass unchecked, so they may be called only between start and
 * destroy.
 */
#include "runtime/platform/android_unzip.h"

namespace Core {

using engine::android::AndroidJavaClass;

AndroidUnzip::AndroidUnzip(std::string zipFile_, std::string destFolder_, std::string unZipKey_, std::string prefix_,
                           uint8_t key_, std::string excludePreffix_)
    : zipFile(std::move(zipFile_)),
      destFolder(std::move(destFolder_)),
      unZipKey(std::move(unZipKey_)),
      prefix(std::move(prefix_)),
      excludePreffix(std::move(excludePreffix_)),
      key(key_) {}

void AndroidUnzip::start() {
    androidJavaClass = AndroidJavaClass::Create(kAssetsHelperClass);
    instanceHashCode = androidJavaClass->CallStatic<int>("New");
    androidJavaClass->CallStatic("StarUnzip", instanceHashCode, zipFile, destFolder, unZipKey, prefix, key,
                                 excludePreffix);
}

int AndroidUnzip::total() { return androidJavaClass->CallStatic<int>("GetUnZipTotalFileCount", instanceHashCode); }

int AndroidUnzip::complete() {
    return androidJavaClass->CallStatic<int>("GetUnZipCompleteFileCount", instanceHashCode);
}

std::optional<std::string> AndroidUnzip::exceptionInfo() {
    return androidJavaClass->CallStatic<std::optional<std::string>>("GetUnzipExceptionInfo", instanceHashCode);
}

bool AndroidUnzip::IsCompleted() { return androidJavaClass->CallStatic<bool>("GetUnZipCompleteFlag", instanceHashCode); }

// Destroy has to be sent before Dispose and reset, while the class can still be called. A repeated
// call, or one without start, just zeroes the handle.
void AndroidUnzip::destroy() {
    if (androidJavaClass) {
        androidJavaClass->CallStatic("Destroy", instanceHashCode);
        androidJavaClass->Dispose();
        androidJavaClass.reset();
    }
    instanceHashCode = 0;
}

}  // namespace Core
