// Reads the pixels of an 8-bit, non-interlaced PNG (what the browser's screenshots are), enough
// to tell a drawn screen from a blank one.
import { inflateSync } from 'node:zlib';

export function decodePng(buffer) {
  if (buffer.readUInt32BE(0) !== 0x89504e47) throw new Error('not a PNG');
  let offset = 8, width = 0, height = 0, channels = 0;
  const data = [];
  while (offset < buffer.length) {
    const length = buffer.readUInt32BE(offset);
    const type = buffer.toString('latin1', offset + 4, offset + 8);
    const body = buffer.subarray(offset + 8, offset + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      const depth = body[8], color = body[9], interlace = body[12];
      channels = { 0: 1, 2: 3, 4: 2, 6: 4 }[color];
      if (depth !== 8 || !channels || interlace) throw new Error('unsupported PNG layout');
    } else if (type === 'IDAT') {
      data.push(body);
    } else if (type === 'IEND') {
      break;
    }
    offset += 12 + length;
  }
  const raw = inflateSync(Buffer.concat(data));
  const stride = width * channels;
  const pixels = Buffer.alloc(stride * height);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let x = 0; x < stride; ++x) {
      const a = x >= channels ? pixels[y * stride + x - channels] : 0;
      const b = y > 0 ? pixels[(y - 1) * stride + x] : 0;
      const c = x >= channels && y > 0 ? pixels[(y - 1) * stride + x - channels] : 0;
      let v = line[x];
      if (filter === 1) v += a;
      else if (filter === 2) v += b;
      else if (filter === 3) v += (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        v += pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      pixels[y * stride + x] = v & 255;
    }
  }
  return { width, height, channels, pixels };
}

// How many distinct colours (in 4-bit-per-channel buckets) a picture has, and the share of
// its most common one: a blank or single-colour screen has one colour covering everything.
export function colourSpread(image) {
  const counts = new Map();
  const { pixels, channels } = image;
  for (let i = 0; i + 2 < pixels.length; i += channels * 7) {
    const key = (pixels[i] >> 4) << 8 | (pixels[i + 1] >> 4) << 4 | (pixels[i + 2] >> 4);
    counts.set(key, (counts.get(key) || 0) + 1);
  }
  let total = 0, top = 0;
  for (const n of counts.values()) { total += n; top = Math.max(top, n); }
  return { colours: counts.size, topShare: total ? top / total : 1 };
}

// How far two pictures of the same size are apart, as the mean difference (0..255) of their
// colours averaged over blocks of `block` pixels: small for the same screen drawn again (boxes of
// other goods or a moved particle change little), large for a black, missing or other screen.
export function blockDifference(a, b, block = 24) {
  if (a.width !== b.width || a.height !== b.height) return 255;
  const mean = (img, bx, by) => {
    const out = [0, 0, 0];
    let n = 0;
    for (let y = by; y < Math.min(by + block, img.height); ++y) {
      for (let x = bx; x < Math.min(bx + block, img.width); ++x) {
        const i = (y * img.width + x) * img.channels;
        out[0] += img.pixels[i]; out[1] += img.pixels[i + 1]; out[2] += img.pixels[i + 2];
        ++n;
      }
    }
    return out.map((v) => v / n);
  };
  let total = 0, blocks = 0;
  for (let by = 0; by < a.height; by += block) {
    for (let bx = 0; bx < a.width; bx += block) {
      const p = mean(a, bx, by), q = mean(b, bx, by);
      total += (Math.abs(p[0] - q[0]) + Math.abs(p[1] - q[1]) + Math.abs(p[2] - q[2])) / 3;
      ++blocks;
    }
  }
  return total / blocks;
}
