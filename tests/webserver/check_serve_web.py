#!/usr/bin/env python3
"""The project's web server (scripts/serve-web) on a small site: what it sends and what it
refuses, its answer to a port in use, and its clean help. Runs without the browser build."""
import gzip
import http.client
import os
import re
import ssl
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
SERVER = os.path.join(ROOT, 'scripts', 'serve-web')


class ServeWeb(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.work = tempfile.TemporaryDirectory()
        site = os.path.join(cls.work.name, 'site')
        os.makedirs(os.path.join(site, 'icons'))
        cls.wasm = b'\0asm' + bytes(range(256)) * 64
        files = {'index.html': b'<!doctype html><title>t</title>', 'crate-sort.wasm': cls.wasm,
                 'manifest.webmanifest': b'{}', 'icons/icon-192.png': b'\x89PNG', '.hidden': b'secret'}
        for name, data in files.items():
            with open(os.path.join(site, name), 'wb') as f:
                f.write(data)
        with gzip.open(os.path.join(site, 'crate-sort.wasm.gz'), 'wb') as f:
            f.write(cls.wasm)
        with open(os.path.join(cls.work.name, 'CMakeCache.txt'), 'w') as f:
            f.write('outside the site')
        cls.site = site
        cls.server = subprocess.Popen([sys.executable, SERVER, site, '--port', '0'], stderr=subprocess.PIPE, text=True)
        line = cls.server.stderr.readline()
        m = re.search(r'open http://127\.0\.0\.1:(\d+)/', line)
        assert m, line
        cls.port = int(m.group(1))

    @classmethod
    def tearDownClass(cls):
        cls.server.terminate()
        cls.server.wait(10)
        cls.server.stderr.close()
        cls.work.cleanup()

    def get(self, path, headers=None):
        c = http.client.HTTPConnection('127.0.0.1', self.port, timeout=10)
        c.request('GET', path, headers=headers or {})
        r = c.getresponse()
        body = r.read()
        c.close()
        return r, body

    def test_the_wasm_goes_compressed_with_its_type(self):
        r, body = self.get('/crate-sort.wasm', {'Accept-Encoding': 'gzip, deflate'})
        self.assertEqual(r.status, 200)
        self.assertEqual(r.getheader('Content-Type'), 'application/wasm')
        self.assertEqual(r.getheader('Content-Encoding'), 'gzip')
        self.assertIn('Accept-Encoding', r.getheader('Vary'))
        self.assertEqual(gzip.decompress(body), self.wasm)
        self.assertLess(len(body), len(self.wasm))

    def test_a_browser_without_gzip_gets_the_plain_file(self):
        r, body = self.get('/crate-sort.wasm', {'Accept-Encoding': 'identity'})
        self.assertIsNone(r.getheader('Content-Encoding'))
        self.assertEqual(body, self.wasm)

    def test_an_unchanged_file_is_not_sent_again(self):
        r, _ = self.get('/crate-sort.wasm', {'Accept-Encoding': 'gzip'})
        again, body = self.get('/crate-sort.wasm', {'Accept-Encoding': 'gzip', 'If-None-Match': r.getheader('ETag')})
        self.assertEqual(again.status, 304)
        self.assertEqual(body, b'')
        self.assertEqual(r.getheader('Cache-Control'), 'no-cache')

    def test_types_of_the_page_files(self):
        for path, kind in (('/', 'text/html; charset=utf-8'), ('/manifest.webmanifest', 'application/manifest+json'),
                           ('/icons/icon-192.png', 'image/png')):
            r, _ = self.get(path)
            self.assertEqual((r.status, r.getheader('Content-Type')), (200, kind), path)

    def test_only_the_sites_files_are_served(self):
        for path in ('/../CMakeCache.txt', '/%2e%2e/CMakeCache.txt', '/.hidden', '/crate-sort.wasm.gz', '/icons/',
                     '/icons', '/missing.js', '//etc/passwd'):
            r, _ = self.get(path)
            self.assertEqual(r.status, 404, path)

    def test_a_port_in_use_is_one_line_naming_another(self):
        out = subprocess.run([sys.executable, SERVER, self.site, '--port', str(self.port)], capture_output=True,
                             text=True, timeout=30)
        self.assertEqual(out.returncode, 1)
        self.assertEqual(out.stdout, '')
        self.assertRegex(out.stderr, r'^serve-web: port %d is in use; try --port \d+\n$' % self.port)

    def test_help_is_clean(self):
        out = subprocess.run([sys.executable, SERVER, '--help'], capture_output=True, text=True, timeout=30)
        self.assertEqual(out.returncode, 0)
        self.assertIn('--https', out.stdout)
        self.assertNotIn('Traceback', out.stdout + out.stderr)

    def test_https_with_a_local_authority_limited_to_local_names(self):
        cache = os.path.join(self.work.name, 'cache')
        env = dict(os.environ, XDG_CACHE_HOME=cache)
        server = subprocess.Popen([sys.executable, SERVER, self.site, '--port', '0', '--https'], stderr=subprocess.PIPE,
                                  text=True, env=env)
        try:
            lines = [server.stderr.readline(), server.stderr.readline()]
            m = re.search(r'open https://127\.0\.0\.1:(\d+)/', ''.join(lines))
            self.assertTrue(m, lines)
            self.assertIn('crate-sort-ca.crt', lines[0])
            ca = os.path.join(cache, 'crate-sort', 'https', 'ca.crt')
            context = ssl.create_default_context(cafile=ca)
            c = http.client.HTTPSConnection('127.0.0.1', int(m.group(1)), context=context, timeout=10)
            c.request('GET', '/crate-sort.wasm', headers={'Accept-Encoding': 'gzip'})
            r = c.getresponse()
            r.read()
            self.assertEqual((r.status, r.getheader('Content-Type')), (200, 'application/wasm'))
            c.close()
            for key in ('ca.key', 'server.key'):
                self.assertEqual(os.stat(os.path.join(cache, 'crate-sort', 'https', key)).st_mode & 0o077, 0, key)
            text = subprocess.run(['openssl', 'x509', '-in', ca, '-noout', '-text'], capture_output=True, text=True).stdout
            self.assertIn('Name Constraints: critical', text)
        finally:
            server.terminate()
            server.wait(10)
            server.stderr.close()

    def test_the_build_scripts_help_ends_with_its_options(self):
        out = subprocess.run([os.path.join(ROOT, 'scripts', 'build-web'), '--help'], capture_output=True, text=True,
                             timeout=30)
        self.assertEqual(out.returncode, 0)
        self.assertTrue(out.stdout.rstrip().splitlines()[-1].lstrip().startswith('JOBS=N'), out.stdout)
        self.assertNotIn('set -e', out.stdout)


if __name__ == '__main__':
    unittest.main()
