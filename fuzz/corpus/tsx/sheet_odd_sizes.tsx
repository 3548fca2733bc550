<tileset name="s" tilewidth="7" tileheight="5" margin="3" spacing="0">
 <image source="sheet.png"/>
</tileset>
