#include "platform/trust_store.h"

// windows.h before wincrypt.h, which needs its types.
#include <windows.h>

#include <wincrypt.h>

int platform_for_each_root_certificate(void (*add)(const unsigned char *der, size_t length, void *context),
                                       void *context) {
    HCERTSTORE store = CertOpenSystemStoreW(0, L"ROOT");
    if (store == nullptr) return -1;
    int count = 0;
    // CertEnumCertificatesInStore frees the previous context on each call, and the last one itself.
    for (PCCERT_CONTEXT cert = CertEnumCertificatesInStore(store, nullptr); cert != nullptr;
         cert = CertEnumCertificatesInStore(store, cert)) {
        if (cert->dwCertEncodingType != X509_ASN_ENCODING) continue;
        add(cert->pbCertEncoded, cert->cbCertEncoded, context);
        count++;
    }
    CertCloseStore(store, 0);
    return count;
}
