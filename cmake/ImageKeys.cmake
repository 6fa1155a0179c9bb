# cmake -DIMAGE=file -DKEYS=file -DOUTPUT=file -P ImageKeys.cmake
# Writes one row of the table in src/render/art_keys.cpp: an image's identity, and the art keys that came with it.
file(SHA1 ${IMAGE} sha1)
file(READ ${KEYS} keys)
file(WRITE ${OUTPUT} "{\"${sha1}\",\n${keys}},\n")
